#include "ui/support/state.h"
#include "core/start_values.h"

XmString converted_xmstring = nullptr;
XmStringTable converted_xmstring_table = nullptr;
warned_font_list warned_fonts;
Pixmap label_pixmaps[label_key_count] = {};

void reset_support_state()
{
    converted_xmstring = nullptr;
    converted_xmstring_table = nullptr;
    reset_value(warned_fonts);
    reset_value(label_pixmaps);
}

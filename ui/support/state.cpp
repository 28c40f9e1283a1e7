#include "ui/support/state.h"

XmString converted_xmstring = nullptr;
XmStringTable converted_xmstring_table = nullptr;
warned_font_list warned_fonts;
Pixmap label_pixmaps[label_key_count] = {};

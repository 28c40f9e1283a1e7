#include "ui/support/state.h"
#include "core/start_values.h"

XmString converted_xmstring = nullptr;
XmStringTable converted_xmstring_table = nullptr;
warned_font_list warned_fonts;
Pixmap label_pixmaps[label_key_count] = {};
dialog_landmarks dialog_plan;
Widget landmark_bar = nullptr;
frame_extents wm_frame;
bool wm_frame_exact = false;

void reset_support_state()
{
    converted_xmstring = nullptr;
    converted_xmstring_table = nullptr;
    reset_value(warned_fonts);
    reset_value(label_pixmaps);
    reset_value(dialog_plan);
    landmark_bar = nullptr;
    reset_value(wm_frame);
    wm_frame_exact = false;
}

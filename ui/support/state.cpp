/*
 * Holds the toolkit layer's shared variables beside a snapshot of them, from which
 * reset_support_state puts them all back.
 */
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
std::vector<cascaded_window> cascaded_windows;
bool writing_field_text = false;

namespace {
// Must stay below the variables, as one file's objects are initialised in order of definition.
const start_snapshot starts(converted_xmstring, converted_xmstring_table, warned_fonts, zero_start(label_pixmaps),
                            dialog_plan, landmark_bar, wm_frame, wm_frame_exact, cascaded_windows, writing_field_text);
}  // namespace

void reset_support_state()
{
    starts.restore();
}

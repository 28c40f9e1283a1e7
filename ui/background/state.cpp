/*
 * Defines the Background window's shared state and puts it back to its start values on request.
 */
#include "ui/background/state.h"

#include <cstdlib>

#include "core/start_values.h"

Widget bgfract_textField = nullptr;
Widget bgdir_textField = nullptr;
Widget bgfile_textField = nullptr;
Widget bgfile_bulletinBoard = nullptr;
Widget bgfile_label = nullptr;
Widget bgmode_label = nullptr;
Widget bgmode_bulletinBoard = nullptr;
Widget toggle_bg_Local = nullptr;
Widget toggle_bg_Global = nullptr;
Widget sub_label = nullptr;
Widget sub_bulletinBoard = nullptr;
Widget toggle_show_bg = nullptr;
Widget toggle_div_spots = nullptr;
Widget toggle_show_spots = nullptr;
Widget toggle_bg_File = nullptr;
Widget toggle_bg_Auto = nullptr;

Widget backgroundWindow = nullptr;

image_record background_image{};

double bg_percentage = 100.0;
int kept_minval = 0;

namespace {
// Must stay below the variables it lists: objects in one source file are initialised in order of
// definition, so their start values are set by then. A new variable has to be added here to be
// reset.
const start_snapshot starts(bgfract_textField, bgdir_textField, bgfile_textField, bgfile_bulletinBoard, bgfile_label,
                            bgmode_label, bgmode_bulletinBoard, toggle_bg_Local, toggle_bg_Global, sub_label,
                            sub_bulletinBoard, toggle_show_bg, toggle_div_spots, toggle_show_spots, toggle_bg_File,
                            toggle_bg_Auto, backgroundWindow, background_image, bg_percentage, kept_minval);
}  // namespace

void reset_background_window_state()
{
    // Freed before the restore, which overwrites the pointer and would leak the array; a null
    // pointer is harmless to free.
    std::free(background_image.Idata);
    starts.restore();
}

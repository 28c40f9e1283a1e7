/*
 * Holds the Save window's widget handles and source choice; a snapshot constructed at program
 * start, from their initial values, lets reset_save_window_state write them back.
 */
#include "ui/save/state.h"

#include "core/start_values.h"

Widget savefile_textField = nullptr;
Widget savedir_textField = nullptr;

Widget saveWindow = nullptr;
Widget toggle_saveascii = nullptr;
Widget toggle_savebinary = nullptr;
Widget toggle_saveps = nullptr;
Widget toggle_savetiff = nullptr;
Widget toggle_savejpeg = nullptr;

int save_source = 0;

namespace {
const start_snapshot starts(savefile_textField, savedir_textField, saveWindow, toggle_saveascii, toggle_savebinary,
                            toggle_saveps, toggle_savetiff, toggle_savejpeg, save_source);
}  // namespace

void reset_save_window_state()
{
    starts.restore();
}

#include "ui/save/state.h"

Widget savefile_textField = nullptr;
Widget savedir_textField = nullptr;

Widget saveWindow = nullptr;
Widget toggle_saveascii = nullptr;
Widget toggle_savebinary = nullptr;
Widget toggle_saveps = nullptr;
Widget toggle_savetiff = nullptr;
Widget toggle_savejpeg = nullptr;

int save_source = 0;

void reset_save_window_state()
{
    savefile_textField = nullptr;
    savedir_textField = nullptr;
    saveWindow = nullptr;
    toggle_saveascii = nullptr;
    toggle_savebinary = nullptr;
    toggle_saveps = nullptr;
    toggle_savetiff = nullptr;
    toggle_savejpeg = nullptr;
    save_source = 0;
}

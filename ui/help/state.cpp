#include "ui/help/state.h"

Widget qelm_helpDialog = nullptr;
Widget qelm_Help_Window = nullptr;
Widget control_Help_Window = nullptr;
Widget magnify_Help_Window = nullptr;
Widget line_Help_Window = nullptr;
Widget load_Help_Window = nullptr;
Widget save_Help_Window = nullptr;
Widget histogram_Help_Window = nullptr;
Widget image_header_Help_Window = nullptr;
Widget predictions_Help_Window = nullptr;
Widget statistics_Help_Window = nullptr;
Widget settings_Help_Window = nullptr;
Widget properties_Help_Window = nullptr;
Widget background_Help_Window = nullptr;
Widget* const help_pages[help_page_count] = {
    &qelm_Help_Window,
    &control_Help_Window,
    &magnify_Help_Window,
    &line_Help_Window,
    &load_Help_Window,
    &save_Help_Window,
    &histogram_Help_Window,
    &image_header_Help_Window,
    &predictions_Help_Window,
    &statistics_Help_Window,
    &settings_Help_Window,
    &properties_Help_Window,
    &background_Help_Window,
};
Widget qelm_Help_Window_Text = nullptr;
Widget control_Help_Window_Text = nullptr;
Widget magnify_Help_Window_Text = nullptr;
Widget line_Help_Window_Text = nullptr;
Widget load_Help_Window_Text = nullptr;
Widget save_Help_Window_Text = nullptr;
Widget histogram_Help_Window_Text = nullptr;
Widget image_header_Help_Window_Text = nullptr;
Widget predictions_Help_Window_Text = nullptr;
Widget statistics_Help_Window_Text = nullptr;
Widget settings_Help_Window_Text = nullptr;
Widget properties_Help_Window_Text = nullptr;
Widget background_Help_Window_Text = nullptr;
Widget* const help_page_texts[help_page_count] = {
    &qelm_Help_Window_Text,
    &control_Help_Window_Text,
    &magnify_Help_Window_Text,
    &line_Help_Window_Text,
    &load_Help_Window_Text,
    &save_Help_Window_Text,
    &histogram_Help_Window_Text,
    &image_header_Help_Window_Text,
    &predictions_Help_Window_Text,
    &statistics_Help_Window_Text,
    &settings_Help_Window_Text,
    &properties_Help_Window_Text,
    &background_Help_Window_Text,
};

void reset_help_state()
{
    qelm_helpDialog = nullptr;
    qelm_Help_Window = nullptr;
    control_Help_Window = nullptr;
    magnify_Help_Window = nullptr;
    line_Help_Window = nullptr;
    load_Help_Window = nullptr;
    save_Help_Window = nullptr;
    histogram_Help_Window = nullptr;
    image_header_Help_Window = nullptr;
    predictions_Help_Window = nullptr;
    statistics_Help_Window = nullptr;
    settings_Help_Window = nullptr;
    properties_Help_Window = nullptr;
    background_Help_Window = nullptr;
    qelm_Help_Window_Text = nullptr;
    control_Help_Window_Text = nullptr;
    magnify_Help_Window_Text = nullptr;
    line_Help_Window_Text = nullptr;
    load_Help_Window_Text = nullptr;
    save_Help_Window_Text = nullptr;
    histogram_Help_Window_Text = nullptr;
    image_header_Help_Window_Text = nullptr;
    predictions_Help_Window_Text = nullptr;
    statistics_Help_Window_Text = nullptr;
    settings_Help_Window_Text = nullptr;
    properties_Help_Window_Text = nullptr;
    background_Help_Window_Text = nullptr;
}

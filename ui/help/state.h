// Help window widgets; null until built. Outside the builder only the board
// and the pages' scrolled windows are used.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget qelm_helpDialog;  // top widget of the Help window

constexpr int help_page_count = 13;
// The help pages in page order (manual, Control, Magnify, Line, Load, Save,
// Histogram, Image Header, Predictions, Statistics, Settings, Properties,
// Background): scrolled windows in qelm_helpDialog; null until built.
extern Widget* const help_pages[help_page_count];
extern Widget qelm_Help_Window;
extern Widget control_Help_Window;
extern Widget magnify_Help_Window;
extern Widget line_Help_Window;
extern Widget load_Help_Window;
extern Widget save_Help_Window;
extern Widget histogram_Help_Window;
extern Widget image_header_Help_Window;
extern Widget predictions_Help_Window;
extern Widget statistics_Help_Window;
extern Widget settings_Help_Window;
extern Widget properties_Help_Window;
extern Widget background_Help_Window;

// The read-only text of each page, the work area of its scrolled window, in page order.
extern Widget* const help_page_texts[help_page_count];
extern Widget qelm_Help_Window_Text;
extern Widget control_Help_Window_Text;
extern Widget magnify_Help_Window_Text;
extern Widget line_Help_Window_Text;
extern Widget load_Help_Window_Text;
extern Widget save_Help_Window_Text;
extern Widget histogram_Help_Window_Text;
extern Widget image_header_Help_Window_Text;
extern Widget predictions_Help_Window_Text;
extern Widget statistics_Help_Window_Text;
extern Widget settings_Help_Window_Text;
extern Widget properties_Help_Window_Text;
extern Widget background_Help_Window_Text;

// Writes the start values of the Help windows' state above (forgets their widgets).
void reset_help_state();

// Help window widgets; null until built. Outside the builder only the board
// and the pages' scrolled windows are used.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget qelm_helpDialog;  // top widget of the Help window

// The help pages in page order, as the Help menu's entries give them.
enum help_page : int {
    help_manual_page,
    help_control_page,
    help_magnify_page,
    help_line_page,
    help_load_page,
    help_save_page,
    help_histogram_page,
    help_image_header_page,
    help_predictions_page,
    help_statistics_page,
    help_settings_page,
    help_properties_page,
    help_background_page,
    help_page_count
};

// Each page's scrolled window in qelm_helpDialog, by page; null until built.
extern Widget help_pages[help_page_count];
// Each page's read-only text, the work area of its scrolled window, by page.
extern Widget help_page_texts[help_page_count];

// Writes the start values of the Help windows' state above (forgets their widgets).
void reset_help_state();

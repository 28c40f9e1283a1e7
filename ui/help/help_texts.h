// The thirteen help texts, made at build time from the files in ui/help/
// (page 0 from the manual page source qelm.1.in). Each begins with a newline
// and ends with one (the Control page with two).
#pragma once

extern const char qelm_help_text[];          // page 0: the manual page, in fixed columns
extern const char control_help_text[];       // page 1
extern const char magnify_help_text[];       // page 2
extern const char line_help_text[];          // page 3
extern const char load_help_text[];          // page 4
extern const char save_help_text[];          // page 5
extern const char histogram_help_text[];     // page 6
extern const char image_header_help_text[];  // page 7
extern const char predictions_help_text[];   // page 8
extern const char statistics_help_text[];    // page 9
extern const char settings_help_text[];      // page 10
extern const char properties_help_text[];    // page 11
extern const char background_help_text[];    // page 12

constexpr int help_text_count = 13;
// The texts in page order.
extern const char* const help_texts[help_text_count];

#include "ui/settings/info.h"

// The Info window arrives with the Settings and Info windows; until then it is
// never shown.
int info_window_shown() { return 0; }
void update_header_list() {}
void show_info_text(const char*) {}

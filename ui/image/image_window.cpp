#include "ui/image/image_window.h"

// The image window arrives with the window issues; until then there is no
// shell to title or frame.
void set_image_window_title(const char*) {}
void set_image_window_border(int) {}

#include "display/display.h"

// The image window arrives with the display pipeline; until then there is
// nothing to show.
void scale_image_truecolor() {}
void display_main_image() {}
int create_image_pixmap() { return 0; }
void make_icon_pixmap() {}

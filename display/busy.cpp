#include "display/busy.h"

// The windows arrive with the display pipeline and the window issues; until
// then there is nothing to mark busy.
void show_busy() {}
void clear_busy() {}

// Stand-in until the display set-up arrives: no X connection exists yet, so the
// server's byte order is reported as the usual least-significant-first.
#include "display/visual.h"

int server_is_msb_first() { return 0; }

// Placeholder until the resolution rings arrive: nothing is drawn.
#include "ui/image/rings.h"

void draw_rings() {}

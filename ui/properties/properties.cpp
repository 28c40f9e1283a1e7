#include "ui/properties/properties.h"

// The profile tools arrive with the Properties window; until then there is no outline.
void redraw_rubberband() {}

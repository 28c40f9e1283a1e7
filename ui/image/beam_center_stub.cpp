// Placeholder until the beam-centre cross arrives: nothing is drawn.
#include "ui/image/beam_center.h"

void draw_beam_center(int) {}

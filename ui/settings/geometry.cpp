#include "ui/settings/geometry.h"

// The Settings window arrives with the window issues; until then there are no
// fields to show the centre in.
void show_beam_center_fields() {}

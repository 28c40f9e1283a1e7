// The Magnify window's size: its resize handler, which start-up installs on
// magnifyWindow, and the picture buffer it grows.
#pragma once
#include <X11/Intrinsic.h>

// Makes mag_buffer hold a w x h picture, grown only past the area it was
// sized for. 1, or -1 with the old buffer and area kept (none yet: "Not enough
// memory" on stderr; else the message area).
int grow_mag_buffer(int w, int h);

// StructureNotify of magnifyWindow: takes its size, remakes the pixmap, grows
// the picture buffer (a failure keeps the old buffer and size) and redraws.
void magnifyWindow_resizeCallback(Widget w, XtPointer client, XEvent* event, Boolean* go_on);

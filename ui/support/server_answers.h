// What the toolkit would ask the X server one question at a time while the
// windows are built, asked ahead in one request each: every question costs
// a round trip, which on a remote display is the link's latency.
#pragma once
#include <X11/Xlib.h>

// Interns at once the atoms the toolkit interns one by one while the windows
// are built, so that its own look-ups find them in the connection's cache.
void intern_toolkit_atoms(Display* d);

// While on, every keyboard-mapping question (the toolkit asks one per key of
// its virtual-key bindings) is answered from one copy of the whole map, read
// at the first question; off, they go to the server as before. On for the
// window set-up only, when the map cannot have changed.
void answer_keyboard_map_locally(Display* d, bool on);

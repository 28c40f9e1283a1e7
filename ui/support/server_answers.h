// What the toolkit would ask the X server one question at a time while the
// windows are built, asked ahead in one request each: every question costs
// a round trip, which on a remote display is the link's latency.
#pragma once
#include <X11/Xlib.h>

// The property the Magnify window's pointer moves are paced by (its change
// after a move's drawing comes back once the server has taken the drawing).
constexpr const char* magnify_move_marker_name = "_QELM_MAGNIFY_MOVE";

// Interns at once the atoms the toolkit interns one by one while the windows
// are built, and the Magnify moves' marker, so that their look-ups find them
// in the connection's cache.
void intern_toolkit_atoms(Display* d);

// While on, every keyboard-mapping question (the toolkit asks one per key of
// its virtual-key bindings) is answered from one copy of the whole map, read
// at the first question; off, they go to the server as before. On for the
// window set-up only, when the map cannot have changed.
void answer_keyboard_map_locally(Display* d, bool on);

// Makes the text fields' input contexts ask for no preedit area where the
// input method offers no on-the-spot, over-the-spot or off-the-spot editing:
// Xlib's own compose method offers only "Root" and "None", and "Root" costs
// two window-attribute round trips per text field for an area it never
// draws. Input-method servers keep the styles they offer; a preeditType the
// user set (resource files, -xrm) wins.
void prefer_no_preedit_area(Display* d);

// State of the toolkit layer under the window builders: the converters'
// result holders, the fonts whose replacement has been reported, the label
// pixmaps, and what dialogs are placed by. Only the toolkit's main thread
// touches it.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <vector>

#include "ui/support/label_bitmaps.h"
#include "ui/support/placement.h"
#include "ui/support/resource_rules.h"

// Receives a converted compound string when the converter's caller gives no storage.
extern XmString converted_xmstring;
// Receives a converted compound-string table when the caller gives no storage.
extern XmStringTable converted_xmstring_table;

// Fonts that the server lacked and whose replacement was reported once.
extern warned_font_list warned_fonts;

// The label pictures made by create_label_pixmaps, in the order of
// label_bitmaps; 0 until made (made once per process).
extern Pixmap label_pixmaps[label_key_count];

// What dialogs keep in sight, as the start-up plans the Control and image
// windows before any is shown (written by the start-up, before the
// builders run).
extern dialog_landmarks dialog_plan;
// The Control window's menu bar, whose place on the screen a dialog keeps
// clear of when it first shows; set by the Control window's builder, null
// until then.
extern Widget landmark_bar;
// The window manager's frame round the program's windows, pixels, learnt
// from their shells' events; 0 on every side without a manager.
extern frame_extents wm_frame;
// wm_frame is the manager's own _NET_FRAME_EXTENTS, not taken from where it
// reparented a window.
extern bool wm_frame_exact;

// A window that found no clear place and opened in the room beside the
// Control window: its top widget and its frame's box as placed there.
struct cascaded_window {
    Widget top;
    window_box frame;
};
// The windows opened in that room, in the order they were last opened.
extern std::vector<cascaded_window> cascaded_windows;

// True while the set_text routines write a field, so that a field's change
// callback tells the program's own writes from the user's typing and pastes
// (a paste, like a program's write, comes without an event).
extern bool writing_field_text;

// Writes the start values of the shared window support's state above.
void reset_support_state();

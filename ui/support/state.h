// State of the toolkit layer under the window builders: the converters'
// result holders, the fonts whose replacement has been reported, and the
// label pixmaps. Only the toolkit's main thread touches it.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "ui/support/label_bitmaps.h"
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

// Writes the start values of the shared window support's state above.
void reset_support_state();

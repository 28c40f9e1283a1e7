// The Load window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Load window under parent, keeps its top widget in fc_dialog and returns it.
Widget create_load_window(Widget parent);

// Fills the Directory and Pattern fields and lists the directory.
void init_load_window();

// Manages (shown) or unmanages the slab widgets: "+Slabs", the Slab and
// Slabs labels and fields and the two arrows; multi-slab files show them.
void show_slab_widgets(bool shown);

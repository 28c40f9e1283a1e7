// The Load window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Load window under parent, keeps its top widget in fc_dialog and returns it.
Widget create_load_window(Widget parent);

// Fills the Directory and Pattern fields and lists the directory.
void init_load_window();

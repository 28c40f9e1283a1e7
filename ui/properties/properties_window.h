// The Properties window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Properties window under parent, keeps its top widget in propertyWindow and returns it.
Widget create_properties_window(Widget parent);

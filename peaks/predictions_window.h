// The Predictions window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Predictions window under parent, keeps its top widget in predWindow and returns it.
Widget create_predictions_window(Widget parent);

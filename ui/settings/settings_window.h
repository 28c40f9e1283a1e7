// The Settings window's builder.
#pragma once
#include <X11/Intrinsic.h>

// Builds the Settings window under parent, keeps its top widget in settingWindow and returns it.
Widget create_settings_window(Widget parent);

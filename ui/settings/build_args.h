// Argument-list pieces the Settings and Info windows' builders share.
#pragma once
#include <initializer_list>
#include <utility>

#include "ui/support/widget_args.h"

// Sets the values on w through a list that opens with the visual arguments.
void set_resources(Widget w, std::initializer_list<std::pair<const char*, XtArgVal>> values);
// A 165 x 102 "Close" button at x, y that takes no keyboard focus; keep_size
// stops it from resizing to its label.
Widget make_close_button(Widget parent, const char* name, int x, int y, bool keep_size, XtCallbackProc activate);

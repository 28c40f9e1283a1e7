// Argument-list pieces the Settings and Info windows' builders share.
#pragma once
#include <initializer_list>
#include <utility>

#include "ui/control/build.h"

// A dialog position: a multiple of 3, the division truncating toward zero.
int dialog_position(int value);
// Sets the values on w through a list that opens with the visual arguments.
void set_resources(Widget w, std::initializer_list<std::pair<const char*, XtArgVal>> values);

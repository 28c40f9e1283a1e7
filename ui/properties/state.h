// Properties window state: overload display settings and the field that shows them.
#pragma once
#include "core/settings.h"  // ovf_value
#include "ui/support/text_fields.h"

extern Widget ovf_textField; // overload field; null until built
extern Widget unf_textField;               // underload field; null until built
extern Widget showunftoggleButton;         // underload "Show" toggle; null until built

extern Widget propertyWindow;     // top widget of the Properties window

// Properties window state: overload display settings and the field that shows them.
#pragma once
#include "ui/support/text_fields.h"

extern int ovf_value;        // overload threshold: values at or above it count as overloaded
extern Widget ovf_textField; // overload field; null until built

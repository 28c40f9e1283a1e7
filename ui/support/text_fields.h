// Text-field and toggle routines the readers and windows call unconditionally.
// They write nothing in standalone mode, where no window exists.
#pragma once
#include <string>

// The toolkit's widget handle, declared as Xt declares it so that callers need no X header.
struct _WidgetRec;
typedef struct _WidgetRec* Widget;

// Shows value with "%d" and moves the insertion point to the end.
void set_text_int(Widget field, int value);
// Shows value with "%1.2f" ("%1.1f" above 9999, "%1.0f" above 99999).
void set_text_number(Widget field, double value);
// Shows value with "%1.2f".
void set_text_float2(Widget field, double value);
// Shows value with "%1.4f".
void set_text_float4(Widget field, double value);
// Shows value in fixed-point form with at most digits digits.
void set_text_fixed(Widget field, double value, int digits);
// The number in the field; 0 when it is empty or in standalone mode.
double get_text_double(Widget field);
// Shows text in the field and moves the insertion point to the end.
void set_text_string(Widget field, const char* text);
// The field's text; empty when the field does not exist or in standalone mode.
std::string get_text_string(Widget field);
// Sets a toggle button's state without running its callbacks.
void set_toggle_quiet(Widget toggle, int on);

// Text-field and toggle routines the readers and windows call unconditionally,
// and the styling of scrolled windows' own scroll bars. In standalone mode,
// where no window exists, and with a null widget they touch nothing (the get
// routines then read nothing). The set routines format into the shared
// message_buffer, overwriting any message held there.
#pragma once
#include <string>

#include "core/number_check.h"

// The toolkit's widget handle, declared as Xt declares it so that callers need no X header.
struct _WidgetRec;
typedef struct _WidgetRec* Widget;

// Shows value with "%d" and moves the insertion point to the end.
void set_text_int(Widget field, int value);
// Shows value with "%1.2f" ("%1.1f" above 9999, "%1.0f" above 99999); the insertion point is not moved.
void set_text_number(Widget field, double value);
// Shows value with "%1.2f" and moves the insertion point to the end.
void set_text_float2(Widget field, double value);
// Shows value with "%1.4f" and moves the insertion point to the end.
void set_text_float4(Widget field, double value);
// Shows value in fixed-point form with at most digits digits (format_fixed)
// and moves the insertion point to the end.
void set_text_fixed(Widget field, double value, int digits);
// Shows value with "%1.1e" and moves the insertion point to the end.
void set_text_exp(Widget field, double value);
// Shows value with "%.5g" and moves the insertion point to the end.
void set_text_general(Widget field, double value);
// Shows text in the field and moves the insertion point to the end.
void set_text_string(Widget field, const char* text);
// The field's text; empty when the field does not exist or in standalone mode.
std::string get_text_string(Widget field);
// The field's number under rule (ui/support/number_check.h) into *value. A
// refused text is said in the message area (number_refusal, with in_force as
// what stays) and the field shows in_force again; false then, *value
// untouched. A null field, or standalone mode, reads nothing: false, nothing said.
bool take_number_field(Widget field, const number_rule& rule, const std::string& in_force, double* value);
// The same for an int setting (rule's range within int): in_force shown with "%d".
bool take_int_field(Widget field, const number_rule& rule, int in_force, int* value);
// Says the refusal of text under rule in the message area and shows
// in_force in the field (for callers that look at the verdict themselves).
void refuse_number_field(Widget field, const number_rule& rule, const std::string& text, const std::string& in_force);
// Sets a toggle button's state without running its callbacks.
void set_toggle_quiet(Widget toggle, int on);

// Gives the scroll bars among the scrolled window's children the interface's
// look (size 51, shadow 6, Peach Puff with White and Gray40 shadows); other
// children are left alone. Returns 0.
int style_scroll_bars(Widget scrolled_window);

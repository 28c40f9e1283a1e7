#include "ui/support/text_fields.h"

// The window builders are not part of this build yet: without windows (and in
// standalone mode always) there is no field to write, so these do nothing.
void set_text_int(Widget, int) {}
void set_text_number(Widget, double) {}
void set_text_float2(Widget, double) {}
void set_text_float4(Widget, double) {}
void set_text_fixed(Widget, double, int) {}
double get_text_double(Widget) { return 0.0; }
void set_text_string(Widget, const char*) {}
std::string get_text_string(Widget) { return std::string(); }
void set_toggle_quiet(Widget, int) {}

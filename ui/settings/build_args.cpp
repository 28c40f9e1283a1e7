#include "ui/settings/build_args.h"

#include <Xm/Xm.h>

int dialog_position(int value) { return value / 3 * 3; }

void set_resources(Widget w, std::initializer_list<std::pair<const char*, XtArgVal>> values)
{
    control_args a;
    begin_args(a, w);
    for (const auto& v : values) put(a, v.first, v.second);
    set_values(w, a);
}

/*
 * Stores a header's saturation value first, then shows it through the hooks; fix_overload stops
 * both.
 */
#include "core/header_overload.h"

#include "core/display_settings.h"
#include "core/hooks.h"

int take_header_overload(int value)
{
    if (fix_overload) return 0;
    ovf_value = value;
    hooks.show_setting(setting_field::overload, value);
    return 1;
}

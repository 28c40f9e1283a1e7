/*
 * Limits a requested factor, stores it, then walks one table of factors and toggles twice: once to
 * see whether the factor has a toggle, once to set each toggle on or off.
 */
#include "ui/image/magnification.h"

#include <cstdio>

#include "core/messages.h"
#include "ui/control/state.h"
#include "ui/support/text_fields.h"
#include "ui/views/state.h"

int set_magnification(int m)
{
    if (magnify_mode == 2) return 0;
    if (m > 128) m = 128;
    if (m <= 0) m = 1;
    if (m == magnification) return 0;
    magnification = m;
    const struct {
        int factor;
        Widget toggle;
    } toggles[] = {{1, toggleButton_Magnification_1},   {2, toggleButton_Magnification_2},
                   {4, toggleButton_Magnification_4},   {8, toggleButton_Magnification_8},
                   {16, toggleButton_Magnification_16}, {32, toggleButton_Magnification_32},
                   {64, toggleButton_Magnification_64}, {128, toggleButton_Magnification_128}};
    bool known = false;
    for (const auto& t : toggles) known = known || t.factor == m;
    // A factor such as 3 stays in force with the toggles as they were, and still counts as a
    // change.
    if (!known) {
        report_warning("Warning: Unknown magnification: %d\n", m);
        return 1;
    }
    for (const auto& t : toggles) set_toggle_quiet(t.toggle, t.factor == m);
    return 1;
}

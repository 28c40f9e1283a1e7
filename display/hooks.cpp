/*
 * Fills the hook table with empty functions instead of null pointers, so callers need not test an
 * entry first.
 */
#include "display/hooks.h"

namespace {

void nothing() {}
void no_cross(int) {}
void no_predictions(int) {}
int not_shown() { return 0; }
void no_magnify(int, int, int, int, int) {}
void no_axes(Window, GC, XFontStruct*, int, int, int, int, int) {}

}  // namespace

display_hooks_table display_hooks = {nothing, no_cross, no_predictions, no_predictions, not_shown, no_magnify, no_axes};

/*
 * Defines the Properties window's shared variables with their start values and puts those values
 * back on reset.
 */
#include "ui/properties/state.h"

#include "core/start_values.h"

Widget propertyWindow = nullptr;
Widget ovf_textField = nullptr;
Widget unf_textField = nullptr;
Widget lw_textField = nullptr;
Widget showovftoggleButton = nullptr;
Widget showunftoggleButton = nullptr;

// -1 can match no clamped width, so the first thickness apply goes through.
int prev_linewidth = -1;
int prev_plot_source = -1;
int prev_ovf_value = -9999;
int prev_unf_value = -9999;

double anchor_saved_ring = 0.0;
int anchor_saved_ring_count = 0;
int anchor_saved_user_rings = 0;

namespace {
// A variable left out of this list is not reset.
const start_snapshot starts(propertyWindow, ovf_textField, unf_textField, lw_textField, showovftoggleButton,
                            showunftoggleButton, prev_linewidth, prev_plot_source, prev_ovf_value, prev_unf_value,
                            anchor_saved_ring, anchor_saved_ring_count, anchor_saved_user_rings);
}  // namespace

void reset_properties_state()
{
    starts.restore();
}

#include "ui/properties/state.h"

Widget propertyWindow = nullptr;
Widget ovf_textField = nullptr;
Widget unf_textField = nullptr;
Widget lw_textField = nullptr;
Widget showovftoggleButton = nullptr;
Widget showunftoggleButton = nullptr;

int prev_linewidth = -1;
int prev_plot_source = -1;
int prev_ovf_value = -9999;
int prev_unf_value = -9999;

double anchor_saved_ring = 0.0;
int anchor_saved_ring_count = 0;
int anchor_saved_user_rings = 0;

void reset_properties_state()
{
    propertyWindow = nullptr;
    ovf_textField = nullptr;
    unf_textField = nullptr;
    lw_textField = nullptr;
    showovftoggleButton = nullptr;
    showunftoggleButton = nullptr;
    prev_linewidth = -1;
    prev_plot_source = -1;
    prev_ovf_value = -9999;
    prev_unf_value = -9999;
    anchor_saved_ring = 0.0;
    anchor_saved_ring_count = 0;
    anchor_saved_user_rings = 0;
}

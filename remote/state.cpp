#include "remote/state.h"

#include "core/start_values.h"

spot_type spot_types[spot_type_count];

void reset_remote_state()
{
    reset_value(spot_types);
}

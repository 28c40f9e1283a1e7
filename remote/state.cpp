/*
 * Defines the spot type table and the snapshot that restores its start values.
 */
#include "remote/state.h"

#include "core/start_values.h"

spot_type spot_types[spot_type_count];

namespace {
const start_snapshot starts(zero_start(spot_types));
}  // namespace

void reset_remote_state()
{
    starts.restore();
}

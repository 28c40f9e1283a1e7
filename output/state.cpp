/*
 * Keeps the format choice and its start value, 2, for resets.
 */
#include "output/state.h"

#include "core/start_values.h"

int save_format = 2;

namespace {
const start_snapshot starts(save_format);
}  // namespace

void reset_output_state()
{
    starts.restore();
}

/*
 * Keeps two background variables and the snapshot from which their start values are restored.
 */
#include "core/background_settings.h"

#include "core/start_values.h"

int bg_mode = 1;
int bg_applying = 0;

namespace {
const start_snapshot starts(bg_mode, bg_applying);
}  // namespace

void reset_background_settings()
{
    starts.restore();
}

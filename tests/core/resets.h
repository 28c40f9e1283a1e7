// Every core setting back at the value a new process starts with: the
// parser's start values and the state the parser's start leaves alone.
#pragma once
#include "core/geometry.h"
#include "core/load_state.h"
#include "core/options.h"
#include "core/status_file.h"
#include "core/window_start.h"

inline void reset_core_state()
{
    reset_window_start();
    reset_geometry();
    reset_load_state();
    reset_status_file();
    set_start_values("qelm");
}

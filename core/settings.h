// Every subject header of core's settings at once, for the files that read
// many of them. Each variable is declared, with its meaning, in its subject's
// header and defined there with the reset routine that writes its start value.
#pragma once
#include "core/background_settings.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/output_settings.h"
#include "core/pixel_mask.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/socket_settings.h"
#include "core/status_file.h"
#include "core/window_start.h"

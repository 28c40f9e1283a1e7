#include "remote/state.h"

spot_type spot_types[spot_type_count];

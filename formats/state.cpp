#include "formats/state.h"

char smv_header[smv_header_capacity] = "";

#include "formats/state.h"

char smv_header[smv_header_capacity] = "";
int smv_packed = 0;

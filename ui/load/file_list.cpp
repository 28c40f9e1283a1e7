#include "ui/load/file_list.h"

// The Load window arrives with the window issues; until then there is no list.
void list_files() {}

#include "peaks/predictions.h"

#include <cstdio>

#include "core/messages.h"

// The prediction readers arrive with the predictions issue; until then a
// prediction file cannot be loaded.
int load_pred_file(const char* path)
{
    std::snprintf(message_buffer, sizeof message_buffer, "prediction files are not supported yet: %s",
                  path);
    print_message(message_buffer);
    return -1;
}

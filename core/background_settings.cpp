#include "core/background_settings.h"

int bg_mode = 1;
int bg_applying = 0;

void reset_background_settings()
{
    bg_mode = 1;
    bg_applying = 0;
}

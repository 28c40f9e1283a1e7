#include "output/state.h"

int save_format = 2;

void reset_output_state()
{
    save_format = 2;
}

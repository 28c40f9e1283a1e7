#include "core/load.h"

#include "core/read.h"
#include "core/settings.h"

// Summing further frames needs the next-frame naming of the file-name
// utilities; until it is in, a group load reads the first frame alone.
int load_image_group(const char* path, image_record& record)
{
    frames_summed = 0;
    return read_image(path, record);
}

/*
 * Tests header lines for array dimensions by moving one pointer through the text, and hands out or
 * empties the shared hdf5_header.
 */
#include "hdf5/header_lines.h"

#include <cctype>
#include <cstring>

#include "core/text.h"
#include "hdf5/reader.h"
#include "hdf5/state.h"

namespace {

const char* skip_number(const char* p)
{
    const char* start = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    return p == start ? nullptr : p;
}

}  // namespace

int has_image_dims(const char* line)
{
    const char* p = std::strchr(line, '=');
    if (!p) return 0;
    while (*p == '=') ++p;
    // The header writes " = " before the dimensions: a number glued to "=" is a value.
    if (*p != ' ' && *p != '\t') return 0;
    p = skip_number(skip_blanks(p));
    if (!p) return 0;
    p = skip_blanks(p);
    // "= 2110.5" ends here at the point, while "= 100 x 4362 x 4148" goes on to 4362.
    if (*p != 'x') return 0;
    return skip_number(skip_blanks(p + 1)) ? 1 : 0;
}

const char* hdf5_header_text() { return hdf5_header; }

void forget_hdf5_header_text()
{
    // The buffer stays allocated and may be null.
    if (hdf5_header) hdf5_header[0] = '\0';
    hdf5_header_length = 0;
}

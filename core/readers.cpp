// The format dispatch table of read_image. A format's reader joins by naming
// its function in its row.
#include "core/raw.h"
#include "core/read.h"
#include "core/settings.h"
#include "formats/bruker.h"
#include "formats/mar.h"
#include "formats/marccd.h"
#include "formats/raxis.h"

namespace {
constexpr auto none = read_defaults::none;
constexpr auto standard = read_defaults::standard;
constexpr auto hdf5 = read_defaults::hdf5;
constexpr auto own = failure_line::own;
constexpr auto format = failure_line::format;
constexpr auto header = failure_line::header;

// The image-plate and CCD readers take the stream before the record and one
// more argument: the MAR rotation flag, or 0.
int mar_reader(const char* path, image_record& record, image_stream& stream)
{
    return read_mar(path, stream, record, mar_rotate);
}
int raxis_reader(const char* path, image_record& record, image_stream& stream)
{
    return raxis(path, stream, record, 0);
}
int marccd_reader(const char* path, image_record& record, image_stream& stream)
{
    return marccd(path, stream, record, 0);
}
void after_raxis_read(image_record&) { print_raxis_header(); }
void after_marccd_read(image_record&) { print_marccd_header(); }
}  // namespace

const format_reader format_readers[format_code_count] = {
    // name, input line, always, reader, defaults, failure line, scale after, finishing step
    {"raw unsigned 16-bit", "Input is Binary Unsigned Short.\n", true, read_raw_image, none, own, true, nullptr},
    {"raw signed 32-bit", "Input is Binary Signed Int.\n", true, read_raw_image, none, own, true, nullptr},
    {"MAR", "Input is Mar.\n", false, mar_reader, none, header, true, after_mar_read},
    {"SMV", "Input is SMV.\n", false, nullptr, standard, format, true, nullptr},
    {"R-AXIS", "Input is RAXIS2.\n", false, raxis_reader, none, header, true, after_raxis_read},
    {"R-AXIS", "Input is RAXIS4.\n", false, raxis_reader, none, header, true, after_raxis_read},
    {"unknown", "Input is UNKNOWN.\n", true, nullptr, none, own, false, nullptr},
    {"raw unsigned 8-bit", "Input is Binary Unsigned Char.\n", true, read_raw_image, none, own, true, nullptr},
    {"raw signed 16-bit", "Input is Binary Signed Short.\n", true, read_raw_image, none, own, true, nullptr},
    {"marccd", "Input is MARCCD.\n", false, marccd_reader, none, header, true, after_marccd_read},
    {"CBF", "Input is CBF.\n", false, nullptr, standard, failure_line::cbf, false, nullptr},
    {"raw signed 64-bit", "Input is Binary Signed Long.\n", true, read_raw_image, none, own, false, nullptr},
    {"EDF", "Input is EDF.\n", false, nullptr, standard, format, false, nullptr},
    // The Bruker reader applies -iscale and -offset itself (and leaves the code at 12).
    {"Bruker", "Input is BRUKER.\n", false, read_bruker, standard, format, false, nullptr},
    {"raw 32-bit float", "Input is Binary Float.\n", true, read_raw_image, none, own, false, nullptr},
    {"raw 64-bit float", "Input is Binary Double.\n", true, read_raw_image, none, own, false, nullptr},
    {"NumPy", "Input is NUMPY.\n", false, nullptr, standard, format, false, nullptr},
    {"raw signed 8-bit", "Input is Binary Signed Char.\n", true, read_raw_image, none, own, true, nullptr},
    {"raw unsigned 32-bit", "Input is Binary Unsigned Int.\n", true, read_raw_image, none, own, true, nullptr},
    {"miniCBF", "Input is MINICBF.\n", false, nullptr, standard, own, true, nullptr},
    {"HDF5", "Input is HDF5.\n", false, nullptr, hdf5, failure_line::hdf5, false, nullptr},
    {"TIFF", "Input is TIFF.\n", false, nullptr, standard, format, false, nullptr},
    {"MRC", "Input is MRC.\n", false, nullptr, standard, format, false, nullptr},
};

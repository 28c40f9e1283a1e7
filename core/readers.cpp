// The format dispatch table of read_image. A format's reader joins by naming
// its function in its row.
#include "core/raw.h"
#include "core/read.h"
#include "formats/smv.h"

namespace {
constexpr auto none = read_defaults::none;
constexpr auto standard = read_defaults::standard;
constexpr auto hdf5 = read_defaults::hdf5;
constexpr auto own = failure_line::own;
constexpr auto format = failure_line::format;
constexpr auto header = failure_line::header;

// The SMV reader takes the stdio stream and the read-ahead.
int read_smv_image(const char* path, image_record& record, image_stream& stream)
{
    return read_smv(path, record, stream.file, reinterpret_cast<const char*>(stream.buf), stream.len);
}
}  // namespace

const format_reader format_readers[format_code_count] = {
    // name, input line, always, reader, defaults, failure line, scale after, finishing step
    {"raw unsigned 16-bit", "Input is Binary Unsigned Short.\n", true, read_raw_image, none, own, true, nullptr},
    {"raw signed 32-bit", "Input is Binary Signed Int.\n", true, read_raw_image, none, own, true, nullptr},
    {"MAR", "Input is Mar.\n", false, nullptr, none, header, true, after_mar_read},
    {"SMV", "Input is SMV.\n", false, read_smv_image, standard, format, true, nullptr},
    {"R-AXIS", "Input is RAXIS2.\n", false, nullptr, none, header, true, nullptr},
    {"R-AXIS", "Input is RAXIS4.\n", false, nullptr, none, header, true, nullptr},
    {"unknown", "Input is UNKNOWN.\n", true, nullptr, none, own, false, nullptr},
    {"raw unsigned 8-bit", "Input is Binary Unsigned Char.\n", true, read_raw_image, none, own, true, nullptr},
    {"raw signed 16-bit", "Input is Binary Signed Short.\n", true, read_raw_image, none, own, true, nullptr},
    {"marccd", "Input is MARCCD.\n", false, nullptr, none, header, true, nullptr},
    {"CBF", "Input is CBF.\n", false, nullptr, standard, failure_line::cbf, false, nullptr},
    {"raw signed 64-bit", "Input is Binary Signed Long.\n", true, read_raw_image, none, own, false, nullptr},
    {"EDF", "Input is EDF.\n", false, nullptr, standard, format, false, nullptr},
    {"Bruker", "Input is BRUKER.\n", false, nullptr, standard, format, true, nullptr},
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

// The format dispatch table of read_image. A format's reader joins by naming
// its function in its row.
#include "core/load_state.h"
#include "core/raw.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "formats/bruker.h"
#include "formats/cbf_module.h"
#include "formats/edf.h"
#include "formats/mar.h"
#include "formats/marccd.h"
#include "formats/minicbf.h"
#include "formats/mrc.h"
#include "formats/numpy.h"
#include "formats/raxis.h"
#include "formats/smv.h"
#include "formats/tiff_module.h"
#include "hdf5/module.h"

namespace {

// Readers that take the stream's parts rather than the stream itself.
int read_smv_image(const char* path, image_record& record, image_stream& stream)
{
    return read_smv(path, record, stream.file, reinterpret_cast<const char*>(stream.buf), stream.len);
}

int read_edf_image(const char* path, image_record& record, image_stream& stream)
{
    return read_edf(path, record, stream.file, stream.buf, stream.len);
}

int read_numpy_image(const char* path, image_record& record, image_stream& stream)
{
    return read_numpy(path, record, stream.file, stream.buf, stream.len);
}

int read_mrc_image(const char* path, image_record& record, image_stream& stream)
{
    return read_mrc(path, record, stream.file, stream.buf, stream.len);
}

// libtiff opens the file itself, by name.
int read_tiff_image(const char* path, image_record& record, image_stream& stream)
{
    close_image_stream(path, stream);
    const tiff_reader_entries* tiff = tiff_reader_module();
    return tiff ? tiff->read(path, record, header_text, sizeof header_text) : -1;
}

// A full CBF: the text header is read from the stream, then CBFlib reads the
// file again by name.
int read_cbf_image(const char* path, image_record& record, image_stream& stream)
{
    cbf_input in{stream.file, stream.buf, size_t(stream.len)};
    read_cbf_header(in, header_text, sizeof header_text);
    close_image_stream(path, stream);
    const cbf_entries* cbf = cbf_module();
    return cbf ? cbf->read(path, record, header_text) : -1;
}

int read_minicbf_stream(const char* path, image_record& record, image_stream& stream)
{
    cbf_input in{stream.file, stream.buf, size_t(stream.len)};
    bool scaled = false;
    int rc = read_minicbf_image(path, record, in, header_text, sizeof header_text, &scaled);
    reader_applied_scale = scaled;
    return rc;
}

int64_t read_more_of_pipe(void* context, void* buffer, int64_t capacity)
{
    return read_stream(*static_cast<image_stream*>(context), buffer, capacity);
}

// HDF5 reads plain files by name (the library opens them itself, and keeps
// the last one open); a decompressor's output is collected into memory.
int read_hdf5_image(const char* path, image_record& record, image_stream& stream)
{
    const hdf5_entries* hdf5 = hdf5_module();
    if (!hdf5) return -1;
    if (stream.kind == 2)
        return hdf5->read_piped(path, record, stream.buf, stream.len, read_more_of_pipe, &stream);
    return hdf5->read(path, record);
}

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
    // code, name, input line, always, reader, defaults, failure line, scale after, finishing step
    {format_raw_ushort, "raw unsigned 16-bit", "Input is Binary Unsigned Short.\n", true, read_raw_image, none, own, true, nullptr},
    {format_raw_int, "raw signed 32-bit", "Input is Binary Signed Int.\n", true, read_raw_image, none, own, true, nullptr},
    {format_mar, "MAR", "Input is Mar.\n", false, mar_reader, none, header, true, after_mar_read},
    {format_smv, "SMV", "Input is SMV.\n", false, read_smv_image, standard, format, true, nullptr},
    {format_raxis2, "R-AXIS", "Input is RAXIS2.\n", false, raxis_reader, none, header, true, after_raxis_read},
    {format_raxis4, "R-AXIS", "Input is RAXIS4.\n", false, raxis_reader, none, header, true, after_raxis_read},
    {format_none, "unknown", "Input is UNKNOWN.\n", true, nullptr, none, own, false, nullptr},
    {format_raw_uchar, "raw unsigned 8-bit", "Input is Binary Unsigned Char.\n", true, read_raw_image, none, own, true, nullptr},
    {format_raw_short, "raw signed 16-bit", "Input is Binary Signed Short.\n", true, read_raw_image, none, own, true, nullptr},
    {format_marccd, "marccd", "Input is MARCCD.\n", false, marccd_reader, none, header, true, after_marccd_read},
    {format_cbf, "CBF", "Input is CBF.\n", false, read_cbf_image, standard, failure_line::cbf, false, nullptr},
    {format_raw_long, "raw signed 64-bit", "Input is Binary Signed Long.\n", true, read_raw_image, none, own, false, nullptr},
    {format_edf, "EDF", "Input is EDF.\n", false, read_edf_image, standard, format, false, nullptr},
    // The Bruker reader applies -iscale and -offset itself (and leaves the code at 12).
    {format_bruker, "Bruker", "Input is BRUKER.\n", false, read_bruker, standard, format, false, nullptr},
    {format_raw_float, "raw 32-bit float", "Input is Binary Float.\n", true, read_raw_image, none, own, false, nullptr},
    {format_raw_double, "raw 64-bit float", "Input is Binary Double.\n", true, read_raw_image, none, own, false, nullptr},
    {format_numpy, "NumPy", "Input is NUMPY.\n", false, read_numpy_image, standard, format, false, nullptr},
    {format_raw_char, "raw signed 8-bit", "Input is Binary Signed Char.\n", true, read_raw_image, none, own, true, nullptr},
    {format_raw_uint, "raw unsigned 32-bit", "Input is Binary Unsigned Int.\n", true, read_raw_image, none, own, true, nullptr},
    {format_minicbf, "miniCBF", "Input is MINICBF.\n", false, read_minicbf_stream, standard, own, true, nullptr},
    {format_hdf5, "HDF5", "Input is HDF5.\n", false, read_hdf5_image, hdf5, failure_line::hdf5, false, nullptr},
    {format_tiff, "TIFF", "Input is TIFF.\n", false, read_tiff_image, standard, format, false, nullptr},
    {format_mrc, "MRC", "Input is MRC.\n", false, read_mrc_image, standard, format, false, nullptr},
};

/*
 * Takes a byte copy of the globals that reading an image changes, and writes it back on request.
 * Each entry pairs a variable's address with its saved bytes, so restoring needs no knowledge of
 * types. The image record's pixels are not part of it.
 */
#include "core/reader_state.h"

#include <cstring>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "core/series.h"
#include "formats/state.h"

namespace {

// Suits only variables whose plain bytes are their whole value; an object owning memory, such as a
// std::string, could not be restored this way.
template <typename T>
kept_bytes keep(T& variable)
{
    const auto* first = reinterpret_cast<const unsigned char*>(&variable);
    return {&variable, std::vector<unsigned char>(first, first + sizeof variable)};
}

// A text buffer up to and with its terminator: the rest is not read.
template <size_t N>
kept_bytes keep_text(char (&text)[N])
{
    const auto* first = reinterpret_cast<const unsigned char*>(text);
    // Saves at most N bytes: "ab" takes 3, terminator included.
    return {text, std::vector<unsigned char>(first, first + strnlen(text, N - 1) + 1)};
}

}  // namespace

reader_state keep_reader_state()
{
    // A global that a reader newly writes must be added here, or it keeps the new value after a
    // restore.
    return {keep_text(header_text), keep_text(image_header), keep_text(smv_header), keep(raxis_header_buf),
            keep(marccd_header_buf), keep(file_type), keep(is_mar345), keep(smv_packed), keep(beam_center_known),
            keep(raw_is_packed), keep(total_slabs), keep(slabs_refused), keep(frames_summed),
            keep(reader_applied_scale), keep(pilatus12m), keep(detector_distance), keep(xray_wavelength),
            keep(pixelsize), keep(detector_twotheta), keep(beam_x_px), keep(beam_y_px), keep(beam_x_mm),
            keep(beam_y_mm), keep(twotheta_axis), keep(image_nx), keep(image_ny), keep(current_slab),
            keep(slab_thickness), keep(ovf_value), keep(header_overload), keep(fast_stats), keep(data_min),
            keep(data_max), keep(image_mean), keep(hist_offset), keep(hist_factor), keep(image_hist_offset),
            keep(image_hist_factor), keep(image_histogram)};
}

void put_back_reader_state(const reader_state& kept)
{
    for (const kept_bytes& k : kept) std::memcpy(k.where, k.bytes.data(), k.bytes.size());
}

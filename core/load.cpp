#include "core/load.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/after_load.h"
#include "core/beam_center_file.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/header_print.h"
#include "core/hooks.h"
#include "core/load_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/paths.h"
#include "core/quit.h"
#include "core/raw_layout.h"
#include "core/read.h"
#include "core/read_ahead.h"
#include "core/reader_state.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/series.h"
#include "core/user_values.h"
#include "core/window_start.h"
#include "hdf5/module.h"

namespace {

// --- frame groups ---

// Steps name to the neighbouring frame; false when it holds no frame number
// that can move that way (no number, or frame 0 going back), so that no frame
// is ever read twice.
bool step_frame_name(std::string& name, int direction)
{
    const std::string before = name;
    return next_frame_name(name, direction) && name != before;
}

// Reads the frames after the first into mar2 and adds each to record's count
// values: forward while they exist, then backward from the first frame.
void sum_further_frames(const char* path, image_record& record, int64_t count)
{
    set_first_frame_record(&record);  // each further frame must have its size
    const std::string first = path;
    std::string name = first;
    int direction = 1;
    int summed = 0;
    while (summed < group_size - 1) {
        if (!step_frame_name(name, direction)) {
            report_warning("error: no %s frame name for %s\n", direction > 0 ? "next" : "previous",
                         name.c_str());
        } else {
            report_warning("Loading %s\n", name.c_str());
            if (read_frame(name.c_str(), mar2) == 1) {
                sum_images(record.Idata, mar2.Idata, count);
                frames_summed++;
                summed++;
                continue;
            }
            report_warning("error: reading file: %s\n", name.c_str());
        }
        std::fflush(stderr);
        if (direction < 0) break;
        direction = -1;  // complete the group with the frames before the first
        name = first;
    }
    set_first_frame_record(nullptr);
}

// --- load_image steps ---


void report_loading(const char* path)
{
    report_message("Loading %s", path);
}

// The end of every load that shows nothing.
int give_up(bool busy)
{
    if (busy) hooks.clear_busy();
    first_load_done = 1;
    quit_if_exit_after_display(exit_failed_load);
    return -1;
}

// The settings a load shows in window fields while it reads and takes the
// geometry, as they stood before they were put back.
struct shown_fields {
    double pixel_size, wavelength, distance, twotheta;
    int axis, overload;
};

shown_fields fields_now()
{
    return {pixelsize, xray_wavelength, detector_distance, detector_twotheta, twotheta_axis, ovf_value};
}

// The fields whose settings were put back show the shown image's values again.
void show_kept_fields(const shown_fields& before)
{
    if (before.pixel_size != pixelsize) hooks.show_setting(setting_field::pixel_size, pixelsize);
    if (before.wavelength != xray_wavelength) hooks.show_setting(setting_field::wavelength, xray_wavelength);
    if (before.distance != detector_distance) hooks.show_setting(setting_field::distance, detector_distance);
    if (before.twotheta != detector_twotheta) hooks.show_setting(setting_field::twotheta, detector_twotheta);
    if (before.axis != twotheta_axis) hooks.show_twotheta_axis();
    if (before.overload != ovf_value) hooks.show_setting(setting_field::overload, ovf_value);
}

// A load that shows nothing leaves the image shown as it was: what the read
// wrote besides its record goes back to the shown image's values (the
// record itself was never touched). A stack its reader refused for the slabs
// asked is the exception: a refused slab or slab count never stays in
// force, so that the next load of the stack reads.
void put_back_shown_image(const reader_state& kept)
{
    int slab = -1, thickness = 1;
    if (!standalone_mode && slabs_refused) {
        take_back_slabs(current_slab, slab_thickness);
        slab = current_slab;
        thickness = slab_thickness;
    }
    const shown_fields before = fields_now();
    put_back_reader_state(kept);
    if (slab >= 0) {
        current_slab = slab;
        slab_thickness = thickness;
    }
    show_kept_fields(before);
}

// The slabs of the image now shown; a single image shows its one slab.
void note_shown_slabs()
{
    const bool stack = total_slabs > 1;
    shown_slab = stack ? current_slab : 0;
    shown_slab_thickness = stack ? slab_thickness : 1;
}

// After a failed read the header printout shows what the reader gathered; no
// image shows it, so image_header is empty again afterwards.
void print_failed_header(const char* path)
{
    std::memcpy(image_header, header_text, sizeof image_header);
    image_header[sizeof image_header - 1] = '\0';
    print_header(path);
    image_header[0] = '\0';
}

// Pixel size in mm: the file's unless fixed; above 10 it is in micrometres;
// none at all is the user's, else 0.15 (MAR image plates) or 0.0707.
void take_pixel_size(const image_record& record)
{
    if (!fix_pixelsize) pixelsize = record.p_x;
    if (pixelsize > 10.0) pixelsize /= 1000.0;
    if (!(pixelsize > 0.0)) {
        pixelsize = user_pixelsize.set ? user_pixelsize.value : 0.0;
        if (!(pixelsize > 0.0) || pixelsize > 1000.0)
            pixelsize = file_type == format_mar ? 0.15 : start_pixelsize;
    }
}

// A wavelength or distance the user fixed is kept; else the file's when it
// has one; else the one the load started from (the user's or the start value).
void take_geometry_value(double& setting, int fixed, float from_file)
{
    if (!fixed && from_file > 0.0f) setting = from_file;
}

// Every field of a header value shows the value in force, so that none keeps
// what another image's header said.
void show_image_values()
{
    hooks.show_setting(setting_field::pixel_size, pixelsize);
    hooks.show_setting(setting_field::wavelength, xray_wavelength);
    hooks.show_setting(setting_field::distance, detector_distance);
    hooks.show_setting(setting_field::twotheta, detector_twotheta);
    hooks.show_setting(setting_field::overload, ovf_value);
}

void report_size_and_geometry()
{
    report_message("%d x %d pixels", image_nx, image_ny);
    report_message("Distance: %1.0f mm, Lambda: %1.3f A", detector_distance,
                  xray_wavelength);
}

// The viewer's first image with a command-line centre: the user set that
// centre, so the folder's beam-centre file records it, once.
void take_command_line_center()
{
    if (standalone_mode || cmdline_beam_x == -1000.0f || cmdline_beam_y == -1000.0f) return;
    cmdline_beam_x = cmdline_beam_y = -1000.0f;
    user_sets(header_value::beam_center);
}

// The beam centre of the new image in pixels and millimetres: a fixed centre
// stays; otherwise the beam-centre file may give it (unrotated images), a
// centre the reader took from the header follows the rotation and flips, and
// no centre at all becomes the image's middle.
void place_beam_center()
{
    if (fix_beam_center) {
        if (!beam_in_pixels) scan_mm_to_pixel(beam_x_mm, beam_y_mm, &beam_x_px, &beam_y_px);
        hooks.show_beam_center();
        take_command_line_center();
        return;
    }
    if (rotate_degrees == 0 && flip_flags == 0)
        read_beam_center_file(&beam_x_px, &beam_y_px);
    else if (beam_center_known)
        move_beam_center(beam_x_px, beam_y_px, image_nx, image_ny, rotate_degrees, flip_flags);
    if (beam_x_px == -1.0 && beam_y_px == -1.0) {
        beam_x_px = image_nx / 2;
        beam_y_px = image_ny / 2;
    }
    pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    hooks.show_beam_center();
}

}  // namespace

void sum_images(int32_t* destination, const int32_t* source, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        destination[i] = int32_t(uint32_t(destination[i]) + uint32_t(source[i]));
}

void take_back_slabs(int first_slab, int thickness)
{
    // The stack that refused is the one the next reload reads: slabs shown
    // of a longer stack that it does not hold give way to its first slab.
    const bool shown_fit = slab_range_fault(shown_slab, shown_slab_thickness, total_slabs).empty();
    current_slab = shown_fit ? shown_slab : 0;
    slab_thickness = shown_fit ? shown_slab_thickness : 1;
    std::string refused = slab_span_text(first_slab, thickness);
    refused[0] = char(std::toupper(static_cast<unsigned char>(refused[0])));
    report_message("%s refused: the stack has %d slab%s. Back to %s.", refused.c_str(), total_slabs,
                   total_slabs == 1 ? "" : "s", slab_span_text(current_slab, slab_thickness).c_str());
    hooks.show_slabs();
}

int load_image_group(const char* path, image_record& record)
{
    frames_summed = 0;
    if (group_size < 2 || &record == &mar2) return read_image(path, record);
    // The frames are summed as their files lay them out, so each is compared
    // with the first in the same orientation; the sum is turned once.
    if (read_frame(path, record) != 1) return -1;
    frames_summed = 1;
    const int64_t count = int64_t(record.total_pixels_x) * record.total_pixels_y;
    // Without a buffer for the further frames the first frame is shown alone.
    if (alloc_tmp_idata(count) == 1) sum_further_frames(path, record, count);
    return orient_image(record);
}

int load_image(const char* path, image_record& record)
{
    if (!path || !path[0]) {
        first_load_done = 1;
        quit_if_exit_after_display(0);
        return -1;
    }
    // A first image read ahead (core/read_ahead.h) did the read's own start,
    // into the record itself: nothing was shown yet. Any other load reads
    // into incoming_image, which becomes the image shown only once it is.
    const bool read_ahead = read_ahead_of(path, record);
    reader_state kept;
    if (!read_ahead) {
        drop_read_ahead();  // another image comes first: the read ahead is out of date
        hooks.take_typed_settings();  // the user's even when this load fails
        kept = keep_reader_state();
    }
    image_record& loaded = read_ahead ? record : incoming_image;
    if (!autoload) report_loading(path);
    if (std::strlen(path) >= sizeof image_filename) {
        report_message("error: file name too long (%zu characters): %.80s...",
                      std::strlen(path), path);
        return give_up(false);
    }
    if (!read_ahead) start_image_values();
    if (!first_load_done) hooks.name_first_file(path);
    const bool busy = !(movie_forward || movie_reverse);
    if (busy) hooks.show_busy();
    const std::string previous = image_filename;
    if (!read_ahead) image_header[0] = '\0';

    if ((read_ahead ? take_read_ahead() : load_image_group(path, loaded)) != 1) {
        if (printheader) print_failed_header(path);
        put_back_shown_image(kept);
        return give_up(busy);
    }
    read_recognised = 1;
    image_nx = loaded.total_pixels_x;
    image_ny = loaded.total_pixels_y;
    take_pixel_size(loaded);
    if (image_nx <= 0 || image_ny <= 0) {
        put_back_shown_image(kept);
        return give_up(busy);
    }
    if (autoload && group_size == 1) report_loading(path);
    take_geometry_value(xray_wavelength, fix_wavelength, loaded.lambda);
    take_geometry_value(detector_distance, fix_distance, loaded.distance);
    show_image_values();
    report_size_and_geometry();
    if (hooks.size_picture_buffers(image_nx, image_ny) != 1) {
        print_message("qelm: load_image_file: not enough memory...");
        put_back_shown_image(kept);
        return give_up(busy);
    }
    if (&loaded != &record) take_incoming_image();
    // The picture of another file needs no HDF5 file open; a failed load
    // leaves the shown image's file as it is.
    if (file_type != format_hdf5) close_hdf5_file_if_loaded();
    current_idata = record.Idata;
    hooks.new_image_values(record);
    padsmooth_sigma = 0.0f;

    hooks.set_window_title(
        image_window_title(path, frames_summed, total_slabs, current_slab, slab_thickness).c_str());
    hooks.follow_save_name(previous.c_str(), path);
    std::memcpy(image_filename, path, std::strlen(path) + 1);
    note_shown_slabs();
    place_beam_center();

    hooks.prepare_picture();
    process_loaded_image(record, 0);
    hooks.image_shown(record);
    if (first_load_done) hooks.follow_prediction(previous.c_str(), path);

    if (busy) hooks.clear_busy();
    first_load_done = 1;
    quit_if_exit_after_display(0);
    return 1;
}

#include "core/load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/after_load.h"
#include "core/beam_center_file.h"
#include "core/detect.h"
#include "core/header_print.h"
#include "core/load_rules.h"
#include "core/names.h"
#include "core/paths.h"
#include "core/read.h"
#include "core/settings.h"
#include "display/busy.h"
#include "display/display.h"
#include "display/icon.h"
#include "display/messages.h"
#include "display/state.h"
#include "display/zoom_filters.h"
#include "output/state.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/image/coords.h"
#include "ui/image/image_window.h"
#include "ui/image/state.h"
#include "ui/load/file_list.h"
#include "ui/load/state.h"
#include "ui/settings/geometry.h"
#include "ui/settings/state.h"
#include "ui/support/text_fields.h"
#include "ui/views/views.h"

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
    const std::string first = path;
    std::string name = first;
    int direction = 1;
    int summed = 0;
    while (summed < group - 1) {
        if (!step_frame_name(name, direction)) {
            std::fprintf(stderr, "error: no %s frame name for %s\n", direction > 0 ? "next" : "previous",
                         name.c_str());
        } else {
            std::fprintf(stderr, "Loading %s\n", name.c_str());
            std::fflush(stderr);
            if (read_frame(name.c_str(), mar2) == 1) {
                sum_images(record.Idata, mar2.Idata, count);
                frames_summed++;
                summed++;
                continue;
            }
            std::fprintf(stderr, "error: reading file: %s\n", name.c_str());
        }
        std::fflush(stderr);
        if (direction < 0) break;
        direction = -1;  // complete the group with the frames before the first
        name = first;
    }
}

// --- load_image steps ---

constexpr int exit_failed_load = 1;  // "-exit" status when the image could not be shown

bool movie_playing() { return movie_forward || movie_reverse; }

void report_loading(const char* path)
{
    std::snprintf(message_buffer, sizeof message_buffer, "Loading %s", path);
    print_message(message_buffer);
}

// The end of every load that shows nothing.
int give_up(bool busy)
{
    if (busy) clear_busy();
    first_load_done = 1;
    if (exit_after_display) std::exit(exit_failed_load);
    return -1;
}

std::string copy_through(const char* text, void (*routine)(char*))
{
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    routine(copy.data());
    return std::string(copy.data());
}

// The first load names the file in the Load window and lists its directory.
void fill_load_window(const char* path)
{
    std::string name = path;
    if (const char* slash = std::strrchr(path, '/')) name = slash + 1;
    set_text_string(fcfile_textField, name.c_str());
    const std::string directory = copy_through(path, directory_part);
    if (directory.empty()) return;
    const bool changed = get_text_string(fcdir_textField) != directory;
    set_text_string(fcdir_textField, directory.c_str());
    if (changed) list_files();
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

void update_tile_statistics(const image_record& record)
{
    if (weak_data && nx > 256 && ny > 256)
        tile_noise_stats(record.Idata, nx, ny, tile_sigma, tile_mean);
    else
        tile_sigma[tile_stale_index] = 0.0f;  // computed when the weak-data display next needs them
}

// Pixel size in mm: the file's unless fixed; above 10 it is in micrometres;
// none at all comes from the field, else 0.15 (MAR image plates) or 0.0707.
void take_pixel_size(const image_record& record)
{
    if (!fix_pixelsize) pixelsize = record.p_x;
    if (pixelsize > 10.0) pixelsize /= 1000.0;
    if (!(pixelsize > 0.0)) {
        pixelsize = get_text_double(pixelsize_textField);
        if (!(pixelsize > 0.0) || pixelsize > 1000.0) pixelsize = file_type == format_mar ? 0.15 : 0.0707;
    }
    set_text_fixed(pixelsize_textField, pixelsize, 6);
}

// A wavelength or distance the user fixed is kept; else the file's when it
// has one; else what the field holds (an empty field keeps the setting).
void take_geometry_value(double& setting, int fixed, float from_file, Widget field,
                         void (*show)(Widget, double))
{
    if (!fixed && from_file > 0.0f) setting = from_file;
    if (fixed || from_file > 0.0f) {
        show(field, setting);
        return;
    }
    double typed = get_text_double(field);
    if (typed > 0.0) setting = typed;
}

void report_size_and_geometry()
{
    std::snprintf(message_buffer, sizeof message_buffer, "%d x %d pixels", nx, ny);
    print_message(message_buffer);
    std::snprintf(message_buffer, sizeof message_buffer, "Distance: %1.0f mm, Lambda: %1.3f A", distance,
                  wavelength);
    print_message(message_buffer);
}

void follow_save_window_name(const std::string& previous, const char* path)
{
    std::string name;
    if (follow_save_name(get_text_string(savefile_textField), previous.c_str(), path, name))
        set_text_string(savefile_textField, name.c_str());
}

// The beam centre of the new image in pixels and millimetres: a fixed centre
// stays; otherwise the beam-centre file may give it (unrotated images), a
// centre the reader took from the header follows the rotation and flips, and
// no centre at all becomes the image's middle.
void place_beam_center()
{
    if (fix_beam_center) {
        if (!beam_in_pixels) scan_mm_to_pixel(beam_x_mm, beam_y_mm, &beam_x_px, &beam_y_px);
        show_beam_center_fields();
        return;
    }
    if (rotate == 0 && flip_flags == 0)
        read_beam_center_file(&beam_x_px, &beam_y_px);
    else if (beam_center_known)
        move_beam_center(beam_x_px, beam_y_px, nx, ny, rotate, flip_flags);
    if (beam_x_px == -1.0 && beam_y_px == -1.0) {
        beam_x_px = nx / 2;
        beam_y_px = ny / 2;
    }
    pixel_to_scan_mm(beam_x_px, beam_y_px, &beam_x_mm, &beam_y_mm);
    show_beam_center_fields();
}

// The prediction file that followed the previous image follows it to this one.
void load_next_prediction(const std::string& previous, const char* path)
{
    if (verbose)
        std::fprintf(stderr, "In next_pred_file. filename: %s pred_filename: %s\n", previous.c_str(),
                     pred_filename);
    std::string next;
    if (!next_prediction_name(previous.c_str(), pred_filename, path, next)) return;
    loading_next_pred = 1;
    load_pred_file(next.c_str());
    loading_next_pred = 0;
}

}  // namespace

void sum_images(int32_t* destination, const int32_t* source, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
        destination[i] = int32_t(uint32_t(destination[i]) + uint32_t(source[i]));
}

int load_image_group(const char* path, image_record& record)
{
    frames_summed = 0;
    if (group < 2 || &record == &mar2) return read_image(path, record);
    // The frames are summed as their files lay them out, so each is compared
    // with the first in the same orientation; the sum is turned once.
    if (read_frame(path, record) != 1) return -1;
    frames_summed = 1;
    const int64_t count = int64_t(record.total_pixels_x) * record.total_pixels_y;
    // Without a buffer for the further frames the first frame is shown alone.
    if (alloc_tmp_idata(count) == 1) sum_further_frames(path, record, count);
    orient_image(record);
    return 1;
}

int load_image(const char* path, image_record& record)
{
    if (!path || !path[0]) {
        first_load_done = 1;
        if (exit_after_display) std::exit(0);
        return -1;
    }
    beam_center_known = 0;
    if (!autoload) report_loading(path);
    if (std::strlen(path) >= sizeof image_filename) {
        std::snprintf(message_buffer, sizeof message_buffer, "error: file name too long (%zu characters): %.80s...",
                      std::strlen(path), path);
        print_message(message_buffer);
        return give_up(false);
    }
    if (!first_load_done) fill_load_window(path);
    const bool busy = !movie_playing();
    if (busy) show_busy();
    const std::string previous = image_filename;
    image_header[0] = '\0';

    if (load_image_group(path, record) != 1) {
        if (printheader) print_failed_header(path);
        return give_up(busy);
    }
    nx = record.total_pixels_x;
    ny = record.total_pixels_y;
    current_idata = record.Idata;
    update_tile_statistics(record);
    take_pixel_size(record);
    if (nx <= 0 || ny <= 0) return give_up(busy);
    if (autoload && group == 1) report_loading(path);
    take_geometry_value(wavelength, fix_wavelength, record.lambda, wavelength_textField, set_text_float4);
    take_geometry_value(distance, fix_distance, record.distance, distance_textField, set_text_number);
    report_size_and_geometry();
    if (alloc_zoom_buffers(nx, ny, 1) != 1) {
        print_message("qelm: load_image_file: not enough memory...");
        return give_up(busy);
    }
    padsmooth_sigma = 0.0f;

    set_image_window_title(
        image_window_title(path, frames_summed, total_slabs, current_slab, slab_thickness).c_str());
    follow_save_window_name(previous, path);
    std::memcpy(image_filename, path, std::strlen(path) + 1);
    place_beam_center();

    create_image_pixmap();  // without one the image is drawn straight into the window
    process_loaded_image(record, 0);
    if (statistics_window_shown()) update_statistics(record.Idata, -1000, -1000, 0);
    set_image_window_border(border_flags & 1 ? 1 : 0);
    if (image_iconified) make_icon_pixmap();
    if (first_load_done) load_next_prediction(previous, path);

    if (busy) clear_busy();
    first_load_done = 1;
    if (exit_after_display) std::exit(0);
    return 1;
}

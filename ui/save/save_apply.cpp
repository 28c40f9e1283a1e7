#include "ui/save/save_apply.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/checked_size.h"
#include "core/detect.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/image.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/output_file.h"
#include "core/output_settings.h"
#include "core/raw_layout.h"
#include "core/region_copy.h"
#include "display/display.h"
#include "display/state.h"
#include "display/xstate.h"
#include "formats/smv_header.h"
#include "formats/smv_write.h"
#include "output/postscript.h"
#include "output/rgb.h"
#include "output/save_rules.h"
#include "output/save_text.h"
#include "output/state.h"
#include "output/writer_modules.h"
#include "ui/save/state.h"
#include "ui/support/busy_x.h"
#include "ui/views/magnify_state.h"
#include "ui/views/profile_record.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {

// How one save ended.
enum save_result {
    saved,          // the file is complete: it takes its name
    failed,         // a write failed: the old file stays, and the user is told
    nothing_saved,  // nothing to write (said already where it matters): the old file stays
};

// A rectangle of a drawable to capture, and the window that must be shown for it.
struct capture_area {
    Window shown;       // the window whose contents are saved
    Drawable drawable;  // where its picture is (the window or its background pixmap)
    int x, y, width, height;
};

bool x_error_seen = false;  // set by trap_x_error while a capture is taken

int trap_x_error(Display*, XErrorEvent*)
{
    x_error_seen = true;
    return 0;
}

// The area clipped to the drawable and captured with every plane, under an
// error handler of its own: a bad request must not end the program. Null,
// after a message, when the window is not shown or the server refuses.
XImage* capture(const capture_area& area)
{
    XSync(display, False);
    x_error_seen = false;
    XErrorHandler previous = XSetErrorHandler(trap_x_error);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    Window root;
    int dx, dy;
    unsigned dw = 0, dh = 0, border, depth_bits;
    const bool shown = area.shown && XGetWindowAttributes(display, area.shown, &attributes) &&
                       attributes.map_state == IsViewable;
    if (shown && XGetGeometry(display, area.drawable, &root, &dx, &dy, &dw, &dh, &border, &depth_bits)) {
        const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
        const int x1 = std::min<int64_t>(int64_t(area.x) + area.width, dw);
        const int y1 = std::min<int64_t>(int64_t(area.y) + area.height, dh);
        if (x1 > x0 && y1 > y0)
            image = XGetImage(display, area.drawable, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes,
                              ZPixmap);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image && x_error_seen) {
        XDestroyImage(image);
        image = nullptr;
    }
    if (!image) print_message(shown ? "qelm: can not capture the window to save"
                                    : "qelm: the window to save is not shown");
    return image;
}

capture_area image_area()
{
    show_whole_picture();  // the pixmap holds only what has been in view
    const int w = int(std::nearbyint(float(image_nx) * float(scale_factor)));
    const int h = int(std::nearbyint(float(image_ny) * float(scale_factor)));
    return {image_win, image_drawable, image_xoff, image_yoff, w, h};
}

capture_area magnify_area()
{
    const Drawable d = use_gl && magnify_mode == 4 ? magnify_win : magnify_drawable;
    return {magnify_win, d, 0, 0, mag_width, mag_height};
}

capture_area line_area() { return {line_win, line_win, 0, 0, line_win_width, line_win_height}; }

// A capture handed to the writer of format (2 PostScript into out's stream,
// 3 TIFF, 4 JPEG to the path).
save_result save_capture(const capture_area& area, int format, output_file& out)
{
    std::vector<colormap_entry> lookup(rgb_lookup_size, colormap_entry{});
    if (!readonly_colormap) build_color_lookup(lookup.data());
    XImage* image = capture(area);
    if (!image) return nothing_saved;
    const int w = image->width, h = image->height;
    int ok;
    if (format == 2) {
        ok = write_postscript(image, 0, 0, w, h, lookup.data(), out.stream, image_filename) == 0;
    } else {
        // The picture writers make their own complete file under the name.
        discard_output_file(out);
        ok = write_captured_picture(format == 3, image, lookup.data(), out.path.c_str(), existing_output::replace) == 1;
    }
    XDestroyImage(image);
    return ok ? saved : failed;
}

// The magnified region's values, 0 where it lies outside the image.
bool magnify_values(std::vector<int32_t>& values)
{
    int64_t count = 0;
    if (!checked_pixels(mag_nx, mag_ny, count)) return false;
    values.assign(size_t(count), 0);
    copy_region(main_image.Idata, image_nx, image_ny, values.data(), mag_nx, mag_ny, mag_x0, mag_y0);
    return true;
}

save_result raw_tiff(const int32_t* data, int width, int height, output_file& out)
{
    discard_output_file(out);
    const tiff_writer_entries* tiff = tiff_writer_module();
    if (!tiff) return failed;
    return tiff->write_raw(data, width, height, out.path.c_str(), existing_output::replace) == 1 ? saved : failed;
}

save_result save_image(int format, output_file& out)
{
    switch (format) {
    case 0:
        return write_ascii_image(out.stream, main_image) == 0 ? saved : failed;
    case 1: {
        if (file_type != format_smv) make_smv_header();
        const int result = write_smv(out.path.c_str(), out.stream, main_image);
        out.stream = nullptr;  // write_smv has closed it
        return result == 1 ? saved : failed;
    }
    case 3:
        if (tiff32) return raw_tiff(main_image.Idata, image_nx, image_ny, out);
        return save_capture(image_area(), format, out);
    case 2:
    case 4:
        return save_capture(image_area(), format, out);
    }
    report_warning("savewindow: Bad data: %d\n", 0);
    return nothing_saved;
}

save_result save_magnify(int format, output_file& out)
{
    std::vector<int32_t> values;
    switch (format) {
    case 0:
        if (int64_t(mag_nx) * mag_ny < 1) return saved;  // an empty region: an empty file
        if (!magnify_values(values)) return failed;
        return write_values_text(out.stream, values.data(), mag_nx, mag_ny) == 0 ? saved : failed;
    case 3:
        if (tiff32) {
            if (!magnify_values(values) || values.empty()) return failed;
            return raw_tiff(values.data(), mag_nx, mag_ny, out);
        }
        return save_capture(magnify_area(), format, out);
    case 2:
    case 4:
        return save_capture(magnify_area(), format, out);
    case 1:
        return nothing_saved;  // Binary is the image's alone
    }
    report_warning("savewindow: bad data: %d\n", 1);
    return nothing_saved;
}

save_result save_line(int format, output_file& out)
{
    if (format == 0) {
        if (plot_source == 2 || plot_source == 3) {
            const profile_text p{profile_npoints,   profile_x0,     profile_y0,    profile_x1, profile_y1,
                                 profile_linewidth, profile_interp, profile_values};
            const int result = write_profile_text(out.stream, image_filename, rb_mode, p);
            return result == 0 ? saved : result == 1 ? nothing_saved : failed;
        }
        return write_histogram_text(out.stream, image_filename, current_histogram, hist_offset, hist_factor) == 0
                   ? saved
                   : failed;
    }
    if (format >= 2 && format <= 4) return save_capture(line_area(), format, out);
    return nothing_saved;
}

save_result save_by_choice(output_file& out)
{
    switch (save_source) {
    case 0:
        return save_image(save_format, out);
    case 1:
        return save_magnify(save_format, out);
    case 2:
        return save_line(save_format, out);
    }
    report_warning("Savewindow: Bad data: %d\n", save_source);
    return nothing_saved;
}

}  // namespace

void saveapply_activateCb(Widget, XtPointer, XtPointer)
{
    if (!image_loaded) {
        print_message("qelm: no image is loaded, nothing to save");
        return;
    }
    const std::string file = get_text_string(savefile_textField);
    const std::string directory = get_text_string(savedir_textField);
    std::string path;
    if (!save_path(directory, file, path)) {
        report_error("qelm: can not open output file %s/%s", directory.c_str(), file.c_str());
        return;
    }
    output_file out{};
    if (open_output_file(out, path.c_str(), existing_output::replace) != 0) {
        report_error("qelm: can not open output file %s", path.c_str());
        return;
    }
    set_busy(qelmworking_text, 1);
    const save_result result = save_by_choice(out);
    if (result == saved && (out.temporary.empty() || publish_output_file(out) == 0)) {
        // Written in full (the picture writers publish their own files).
    } else {
        discard_output_file(out);
        if (result != nothing_saved) report_error("qelm: error writing output file %s", path.c_str());
    }
    set_busy(qelmworking_text, 0);
}

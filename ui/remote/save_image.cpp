/*
 * Writes the current picture to a new file along one of two paths. With the Tiff format and tiff32
 * set, the raw image values go straight to the TIFF writer; otherwise the picture's area of the
 * image drawable is read back from the X server and encoded with a colour lookup. The name is
 * checked before any work, and both writers are told to refuse an existing file, which covers a
 * name taken in between.
 */
#include "ui/remote/save_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/output_file.h"
#include "core/output_settings.h"
#include "core/raw_layout.h"
#include "display/display.h"
#include "display/state.h"
#include "display/xstate.h"
#include "output/rgb.h"
#include "output/state.h"
#include "output/writer_modules.h"
#include "remote/parse.h"

namespace {

constexpr int save_format_tiff = 3;  // the Save window's Tiff choice

int capture_errors = 0;  // X errors seen while a capture runs

// Xlib's default handler would end the program on a protocol error; with this one the capture just
// fails.
int count_capture_error(Display*, XErrorEvent*)
{
    capture_errors++;
    return 0;
}

// The shown picture's area of the image drawable, clipped to the drawable; null when nothing can be read.
XImage* capture_picture()
{
    if (!display || !image_drawable) return nullptr;
    show_whole_picture();  // the pixmap holds only what has been in view
    Window root = 0;
    int gx = 0, gy = 0;
    unsigned dw = 0, dh = 0, border = 0, depth = 0;
    capture_errors = 0;
    // Errors of earlier requests must reach the old handler, not be counted against this capture.
    XSync(display, False);
    XErrorHandler old = XSetErrorHandler(count_capture_error);
    XImage* image = nullptr;
    if (XGetGeometry(display, image_drawable, &root, &gx, &gy, &dw, &dh, &border, &depth)) {
        // With image_xoff -30, image_nx 100 and scale 2, x0 is 0 and w is 200 - 30 = 170; a
        // drawable 150 wide then cuts it to 150.
        int x0 = std::max(image_xoff, 0), y0 = std::max(image_yoff, 0);
        long w = std::lround(image_nx * scale_factor) - (x0 - image_xoff);
        long h = std::lround(image_ny * scale_factor) - (y0 - image_yoff);
        w = std::min(w, long(dw) - x0);
        h = std::min(h, long(dh) - y0);
        if (w > 0 && h > 0)
            image = XGetImage(display, image_drawable, x0, y0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    }
    // Late errors must arrive while the counting handler is still installed.
    XSync(display, False);
    XSetErrorHandler(old);
    if (image && capture_errors) {
        XDestroyImage(image);
        image = nullptr;
    }
    return image;
}

}  // namespace

void save_image_command(const char* path)
{
    std::string shown = printable_text(path);
    if (output_path_taken(path)) {
        report_warning("Error: \"%s\" file already exists.\n", shown.c_str());
        return;
    }
    int result = -1;
    if (save_format == save_format_tiff && tiff32) {
        if (!main_image.Idata || image_nx <= 0 || image_ny <= 0) {
            report_warning("error: no image to save in %s\n", shown.c_str());
            return;
        }
        const tiff_writer_entries* tiff = tiff_writer_module();
        if (tiff) result = tiff->write_raw(main_image.Idata, image_nx, image_ny, path, existing_output::refuse);
    } else {
        XImage* image = capture_picture();
        if (!image) {
            report_warning("error: the picture could not be captured for %s\n", shown.c_str());
            return;
        }
        std::vector<colormap_entry> lookup(rgb_lookup_size);
        // With readonly_colormap set, the table is passed on unfilled.
        if (!readonly_colormap) build_color_lookup(lookup.data());
        result = write_captured_picture(wants_tiff(path), image, lookup.data(), path, existing_output::refuse);
        XDestroyImage(image);
    }
    // A name taken while the file was written is refused by the writer; say it as the socket does.
    if (result == -1 && output_path_taken(path) && std::strcmp(path, "stdout") != 0)
        report_warning("Error: \"%s\" file already exists.\n", shown.c_str());
}

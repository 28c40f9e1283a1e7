/*
 * Draws the current image as a small square picture in icon_pixels and, when the visual allows,
 * copies it into a pixmap handed to the shell. The window manager's preferred size comes first,
 * since it fixes the side of the square; the image is then shrunk, mapped to colours and centred.
 * icon_ximage points into icon_pixels without owning it, so the old XImage is dropped and a new
 * one made after each redraw.
 */
#include "display/icon.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "display/map.h"
#include "display/pixel_bytes.h"
#include "display/state.h"
#include "display/xstate.h"
#include "display/zoom_filters.h"

namespace {

struct icon_size {
    int width, height;
};

icon_size window_manager_icon_size(Window root)
{
    XIconSize* sizes = nullptr;
    int count = 0;
    int status = XGetIconSizes(display, root, &sizes, &count);
    if (debug) trace("istatus=%d count_return=%d\n", status, count);
    icon_size chosen;
    if (status && count >= 1 && sizes) {
        if (debug) {
            trace("size_list_return[%d]->min_width=%d min_height=%d\n", 0, sizes[0].min_width,
                         sizes[0].min_height);
            trace("size_list_return[%d]->max_width=%d max_height=%d\n", 0, sizes[0].max_width,
                         sizes[0].max_height);
            trace("size_list_return[%d]->width_inc=%d height_inc=%d\n", 0, sizes[0].width_inc,
                         sizes[0].height_inc);
        }
        // The first size offered is the one used, and its maximum is capped so that a generous
        // window manager does not get a huge icon.
        chosen = {std::min(sizes[0].max_width, 85), std::min(sizes[0].max_height, 67)};
    } else {
        int side = XmIsMotifWMRunning(image_shell) ? 48 : 64;
        chosen = {side, side};
    }
    if (sizes) XFree(sizes);
    if (debug) trace("icon_width=%d icon_height=%d\n", chosen.width, chosen.height);
    return chosen;
}

void put_pixel(uint8_t* at, unsigned long p) { store_display_pixel(at, p, bytes_per_pixel, swap_pixel_bytes); }

// The image shrunk to fit a side x side square, centred on the lowest colour, into icon_pixels.
void make_icon_picture(int side)
{
    // The cap at 1.0 keeps small images at their own size; 4000 x 3000 at side 64 gives s = 0.016.
    double s = std::min(1.0, double(side) / std::max(image_nx, image_ny));
    int pw = std::min(display_side(image_nx, s), side), ph = std::min(display_side(image_ny, s), side);
    const int bpp = bytes_per_pixel;
    icon_pixels.assign(size_t(side) * side * bpp, 0);
    for (int64_t i = 0; i < int64_t(side) * side; i++) put_pixel(icon_pixels.data() + i * bpp, color_table[0].pixel);
    const int32_t* values = z_filter2_values(main_image.Idata, image_nx, image_ny, s);
    if (!values) return;
    // fw and fh are the filtered picture's full size and so its row stride; pw and ph, cut to the
    // side, limit what is copied and keep the copy inside the square.
    int fw = display_side(image_nx, s), fh = display_side(image_ny, s);
    std::vector<uint8_t> picture(size_t(fw) * fh * bpp);
    data_to_pixel(values, picture.data(), fw, fh, contrast_min, contrast_max, color_pixels, ncolors);
    int x0 = (side - pw) / 2, y0 = (side - ph) / 2;
    for (int r = 0; r < ph; r++)
        std::memcpy(icon_pixels.data() + (size_t(r + y0) * side + x0) * bpp, picture.data() + size_t(r) * fw * bpp,
                    size_t(pw) * bpp);
}

void discard_icon_ximage()
{
    if (!icon_ximage) return;
    // XDestroyImage frees the data it finds, which would release memory the vector still holds.
    icon_ximage->data = nullptr;  // icon_pixels owns the pixels
    XDestroyImage(icon_ximage);
    icon_ximage = nullptr;
}

}  // namespace

void make_icon_pixmap()
{
    if (debug) trace("Called make_icon_pixmap\n");
    if (!image_loaded || !display || !image_shell || !image_gc || !visual || image_nx <= 0 || image_ny <= 0 || !main_image.Idata)
        return;
    Window root = RootWindowOfScreen(XtScreen(image_shell));
    icon_size size = window_manager_icon_size(root);
    // The mean of both sides, rounded up: 85 x 67 gives 76. The square is then higher than the
    // pixmap, and the offset (67 - 76) / 2 = -4 lets X clip its top and bottom rows.
    int side = (size.width + size.height + 1) / 2;
    if (debug) trace("icon %d x %d\n", side, side);
    if (icon_pixmap) XFreePixmap(display, icon_pixmap);
    // Cleared at once so that the return below does not leave the id of a freed pixmap.
    icon_pixmap = 0;
    make_icon_picture(side);
    discard_icon_ximage();
    if (visual->c_class != default_visual->c_class || depth != default_depth) {
        if (debug) trace("myvisual != defaultvisual\n");
        return;
    }
    if (debug) trace("myvisual == defaultvisual\n");
    // Rows are packed without padding, hence the 8-bit pad and the explicit row length.
    icon_ximage = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(icon_pixels.data()),
                               unsigned(side), unsigned(side), 8, side * bytes_per_pixel);
    icon_pixmap = XCreatePixmap(display, root, unsigned(size.width), unsigned(size.height), unsigned(depth));
    XSetForeground(display, image_gc, color_table[0].pixel);
    XFillRectangle(display, icon_pixmap, image_gc, 0, 0, unsigned(size.width), unsigned(size.height));
    // Leaves image_gc with black_pixel as its foreground, whatever it held on entry.
    XSetForeground(display, image_gc, black_pixel);
    if (icon_ximage)
        XPutImage(display, icon_pixmap, image_gc, icon_ximage, 0, 0, (size.width - side) / 2, (size.height - side) / 2,
                  unsigned(side), unsigned(side));
    XtVaSetValues(image_shell, XmNiconPixmap, icon_pixmap, nullptr);
}

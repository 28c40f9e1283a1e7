#include "display/server_zoom.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstring>

#include "display/xstate.h"

bool server_can_zoom()
{
    if (server_zoom_support >= 0) return server_zoom_support == 1;
    if (!display || !visual) return false;
    server_zoom_support = 0;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRenderQueryExtension(display, &event_base, &error_base)) return false;
    if (!XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 6)) return false;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
    // Indexed formats go through the colormap's colours and back: only
    // direct colour keeps every pixel value as it is.
    if (!format || format->type != PictTypeDirect || format->depth != depth) return false;
    render_format = format;
    server_zoom_support = 1;
    return true;
}

namespace {

// A frame's pixmap is made without waiting for the server: until the sync
// after its first composite, the server's errors about it (its creation, or
// a request naming its pixmap or picture) are the frame's, and only those.
bool about(const server_frame& f, const XErrorEvent& e)
{
    if (!f.unconfirmed) return false;
    if (e.serial >= f.created_from && e.serial < f.created_to) return true;
    return e.resourceid != 0 && (e.resourceid == f.pixmap || e.resourceid == f.picture);
}

int frame_error(Display* d, XErrorEvent* error)
{
    for (server_frame* f : {&image_frame, &magnify_frame})
        if (about(*f, *error)) {
            f->refused = 1;
            return 0;
        }
    return frame_outside_handler ? frame_outside_handler(d, error) : 0;
}

void watch_frames()
{
    if (frames_watched) return;
    frame_outside_handler = XSetErrorHandler(frame_error);
    frames_watched = 1;
}

void end_watch_when_done()
{
    if (!frames_watched || image_frame.unconfirmed || magnify_frame.unconfirmed) return;
    XSetErrorHandler(frame_outside_handler);
    frames_watched = 0;
}

void free_frame(server_frame& f)
{
    if (f.picture) XRenderFreePicture(display, f.picture);
    if (f.pixmap) XFreePixmap(display, f.pixmap);
    f.picture = 0;
    f.pixmap = 0;
    f.width = f.height = 0;
    f.pixels.clear();
    f.unsent = 0;
}

// A pixmap of width x height with its picture, made without waiting.
void frame_of_size(server_frame& f, int width, int height)
{
    if (f.pixmap && f.width == width && f.height == height) return;
    watch_frames();
    f.refused = 0;
    f.created_from = NextRequest(display);  // the old pixmap's release too: it may be one the server refused
    free_frame(f);
    Drawable screen_drawable = image_win ? image_win : RootWindow(display, screen_number);
    f.pixmap = XCreatePixmap(display, screen_drawable, unsigned(width), unsigned(height), unsigned(depth));
    f.picture = XRenderCreatePicture(display, f.pixmap, render_format, 0, nullptr);
    XRenderSetPictureFilter(display, f.picture, FilterNearest, nullptr, 0);
    f.created_to = NextRequest(display);
    f.unconfirmed = 1;
    if (!frame_gc) {
        XGCValues values = {};
        values.graphics_exposures = False;
        frame_gc = XCreateGC(display, f.pixmap, GCGraphicsExposures, &values);
    }
    f.width = width;
    f.height = height;
}

void send_frame(server_frame& f)
{
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(f.pixels.data()), unsigned(f.width), unsigned(f.height), 8,
                                 f.width * bytes_per_pixel);
    if (!image) return;
    XPutImage(display, f.pixmap, frame_gc, image, 0, 0, 0, 0, unsigned(f.width), unsigned(f.height));
    image->data = nullptr;  // f.pixels owns the pixels
    XDestroyImage(image);
    f.unsent = 0;
}

// After the first composite: whether the server took the frame. One wait,
// after the picture has gone out, not before it.
bool confirmed(server_frame& f)
{
    if (!f.unconfirmed) return true;
    XSync(display, False);
    const bool refused = f.refused;
    if (refused) {
        f.created_from = NextRequest(display);  // the release's errors, too, are the frame's
        free_frame(f);
        f.created_to = NextRequest(display);
        XSync(display, False);
        server_zoom_support = 0;
    }
    f.unconfirmed = 0;
    end_watch_when_done();
    return !refused;
}

}  // namespace

bool ready_frame(server_frame& f, const uint8_t* pixels, int width, int height, const zoom_transform& t)
{
    if (!pixels || width <= 0 || height <= 0 || !server_can_zoom()) return false;
    frame_of_size(f, width, height);
    const size_t bytes = size_t(width) * size_t(height) * size_t(bytes_per_pixel);
    // The same pixels again (a new scale, a resize, the same frame loaded
    // again, a redraw of the same region) are not sent again.
    if (f.pixels.size() != bytes || std::memcmp(f.pixels.data(), pixels, bytes) != 0) {
        f.pixels.assign(pixels, pixels + bytes);
        f.unsent = 1;
    }
    XTransform matrix = {{{t.scale, 0, t.offset}, {0, t.scale, t.offset}, {0, 0, t.divisor}}};
    XRenderSetPictureTransform(display, f.picture, &matrix);
    return true;
}

bool composite_frame(server_frame& f, Drawable drawable, int src_x, int src_y, int dst_x, int dst_y, int w, int h)
{
    if (!f.picture) return false;
    if (w <= 0 || h <= 0) return true;
    if (f.unsent) send_frame(f);
    Picture target = XRenderCreatePicture(display, drawable, render_format, 0, nullptr);
    XRenderComposite(display, PictOpSrc, f.picture, None, target, src_x, src_y, 0, 0, dst_x, dst_y, unsigned(w),
                     unsigned(h));
    XRenderFreePicture(display, target);
    return confirmed(f);
}

bool ready_server_zoom(const uint8_t* frame, int width, int height, double scale, int out_width, int out_height)
{
    zoom_transform t;
    if (!frame || !server_can_zoom() || !exact_zoom_transform(scale, width, height, out_width, out_height, t))
        return false;
    return ready_frame(image_frame, frame, width, height, t);
}

bool put_server_zoom(Drawable drawable, const area_rect& r, int xoff, int yoff)
{
    return composite_frame(image_frame, drawable, r.x - xoff, r.y - yoff, r.x, r.y, r.width, r.height);
}

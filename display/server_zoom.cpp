#include "display/server_zoom.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstring>

#include "display/expand.h"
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

void free_frame()
{
    if (frame_picture) XRenderFreePicture(display, frame_picture);
    if (frame_pixmap) XFreePixmap(display, frame_pixmap);
    frame_picture = 0;
    frame_pixmap = 0;
    frame_width = frame_height = 0;
    frame_pixels.clear();
}

unsigned long frame_request = 0;            // serial of the frame pixmap's creation
XErrorHandler handler_outside = nullptr;    // the error handler outside that creation
bool frame_refused = false;                 // the server refused the frame pixmap or its picture

int frame_error(Display* d, XErrorEvent* error)
{
    if (error->serial >= frame_request) {
        frame_refused = true;
        return 0;
    }
    return handler_outside ? handler_outside(d, error) : 0;
}

// A frame pixmap of width x height with its picture. Its creation is waited
// for once, so that a server short of memory leaves the client's enlargement
// in use instead of ending the program.
bool frame_of_size(int width, int height)
{
    if (frame_pixmap && frame_width == width && frame_height == height) return true;
    free_frame();
    Drawable screen_drawable = image_win ? image_win : RootWindow(display, screen_number);
    frame_refused = false;
    frame_request = NextRequest(display);
    handler_outside = XSetErrorHandler(frame_error);
    frame_pixmap = XCreatePixmap(display, screen_drawable, unsigned(width), unsigned(height), unsigned(depth));
    frame_picture = XRenderCreatePicture(display, frame_pixmap, render_format, 0, nullptr);
    XSync(display, False);
    const bool refused = frame_refused;
    if (refused) {
        free_frame();  // their errors, too, are this handler's
        XSync(display, False);
        server_zoom_support = 0;
    }
    XSetErrorHandler(handler_outside);
    if (refused) return false;
    if (!frame_gc) {
        XGCValues values = {};
        values.graphics_exposures = False;
        frame_gc = XCreateGC(display, frame_pixmap, GCGraphicsExposures, &values);
    }
    XRenderSetPictureFilter(display, frame_picture, FilterNearest, nullptr, 0);
    frame_width = width;
    frame_height = height;
    return true;
}

void send_frame()
{
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(frame_pixels.data()), unsigned(frame_width),
                                 unsigned(frame_height), 8, frame_width * bytes_per_pixel);
    if (!image) return;
    XPutImage(display, frame_pixmap, frame_gc, image, 0, 0, 0, 0, unsigned(frame_width), unsigned(frame_height));
    image->data = nullptr;  // frame_pixels owns the pixels
    XDestroyImage(image);
    frame_unsent = 0;
}

}  // namespace

bool ready_server_zoom(const uint8_t* frame, int width, int height, double scale, int out_width, int out_height)
{
    zoom_transform t;
    if (!frame || !server_can_zoom() || !exact_zoom_transform(scale, width, height, out_width, out_height, t))
        return false;
    if (!frame_of_size(width, height)) return false;
    const size_t bytes = size_t(width) * size_t(height) * size_t(bytes_per_pixel);
    // The same pixels again (a new scale, a resize, the same frame loaded
    // again) are not sent again.
    if (frame_pixels.size() != bytes || std::memcmp(frame_pixels.data(), frame, bytes) != 0) {
        frame_pixels.assign(frame, frame + bytes);
        frame_unsent = 1;
    }
    XTransform matrix = {{{t.scale, 0, t.offset}, {0, t.scale, t.offset}, {0, 0, t.divisor}}};
    XRenderSetPictureTransform(display, frame_picture, &matrix);
    return true;
}

void put_server_zoom(Drawable drawable, const area_rect& r, int xoff, int yoff)
{
    if (!frame_picture || r.width <= 0 || r.height <= 0) return;
    if (frame_unsent) send_frame();
    Picture target = XRenderCreatePicture(display, drawable, render_format, 0, nullptr);
    XRenderComposite(display, PictOpSrc, frame_picture, None, target, r.x - xoff, r.y - yoff, 0, 0, r.x, r.y,
                     unsigned(r.width), unsigned(r.height));
    XRenderFreePicture(display, target);
}

#include "display/display.h"

// XtResizeWidget and XtMoveWidget (the toolkit's direct geometry calls).
#include <X11/IntrinsicP.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/prediction_settings.h"
#include "core/quit.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "display/colors.h"
#include "display/display_x.h"
#include "display/expand.h"
#include "display/hooks.h"
#include "display/map.h"
#include "display/picture_buffers.h"
#include "display/picture_route.h"
#include "display/pixel_bytes.h"
#include "display/resample.h"
#include "display/server_zoom.h"
#include "display/shown_area.h"
#include "display/state.h"
#include "display/xstate.h"
#include "display/zoom_filters.h"

namespace {

// X coordinates and sizes are 16-bit: nothing larger is ever asked of the server.
constexpr int x_size_limit = 32767;

// The auto-fit scale of a width x height image in the image window: the
// smaller of the two ratios, rounded to 1/1000, in single precision, at least 0.01.
double auto_fit_scale(int width, int height)
{
    double w = image_window_width, h = image_window_height;
    double s = h / height > w / width ? std::nearbyint(w * 1000.0 / width) / 1000.0
                                      : std::nearbyint(h * 1000.0 / height) / 1000.0;
    float f = float(s);
    return f < 0.01f ? double(0.01f) : double(f);
}

int size_image_area(bool renew);

void announce_scale()
{
    float s = float(scale_factor);
    if (s == announced_scale) return;
    report_message("Scale factor: %1.2f", double(s));
    announced_scale = s;
}

void drop_ximage()
{
    if (!image_ximage) return;
    image_ximage->data = nullptr;  // the pixels belong to main_image
    XDestroyImage(image_ximage);
    image_ximage = nullptr;
}

// The colour of the lowest values as display pixels of the picture's size and byte order.
void fill_lowest_colour(uint8_t* buffer, int64_t count)
{
    unsigned long p = color_table[0].pixel;
    for (int64_t i = 0; i < count; i++)
        store_display_pixel(buffer + i * bytes_per_pixel, p, bytes_per_pixel, swap_pixel_bytes);
}

// Whether zoom_image (sized by alloc_zoom_buffers) holds the current picture.
bool zoom_buffer_holds_picture()
{
    if (!main_image.zoom_image || !main_image.pixel_image || !main_image.scaled_idata) return false;
    double f = zoom_capacity_factor_now();
    double capacity = std::trunc(double(zoom_capacity_now()) * f * f);
    return double(zoom_width) * zoom_height <= capacity;
}

void expand_pixels(const uint8_t* src, int width, int height)
{
    uint8_t* dst = main_image.zoom_image;
    if (bytes_per_pixel == 1)
        expand_picture_t8(src, width, height, dst, zoom_width, zoom_height, scale_factor, expand_columns);
    else if (bytes_per_pixel == 2)
        expand_picture_t16(reinterpret_cast<const uint16_t*>(src), width, height, reinterpret_cast<uint16_t*>(dst),
                           zoom_width, zoom_height, scale_factor, expand_columns);
    else
        expand_picture_t24(reinterpret_cast<const uint32_t*>(src), width, height, reinterpret_cast<uint32_t*>(dst),
                           zoom_width, zoom_height, scale_factor, expand_columns);
}

// A shrink that refuses (an output wider than it can index) leaves the
// picture in the colour of the lowest values, never stale memory.
void shrink_pixels(const uint8_t* src, int width, int height)
{
    uint8_t* dst = main_image.zoom_image;
    int done;
    if (bytes_per_pixel == 1)
        done = shrink_image_t8(src, width, height, dst, scale_factor);
    else if (bytes_per_pixel == 2)
        done = shrink_image_t16(reinterpret_cast<const uint16_t*>(src), width, height,
                                reinterpret_cast<uint16_t*>(dst), scale_factor);
    else
        done = shrink_image_t24(reinterpret_cast<const uint32_t*>(src), width, height,
                                reinterpret_cast<uint32_t*>(dst), scale_factor);
    if (done < 0) fill_lowest_colour(dst, int64_t(zoom_width) * zoom_height);
}

void map_into(const int32_t* values, uint8_t* pixels, int width, int height, bool padsmooth)
{
    if (padsmooth)
        data_to_pixel_padsmooth(values, pixels, width, height, contrast_min, contrast_max, color_pixels, ncolors);
    else
        data_to_pixel(values, pixels, width, height, contrast_min, contrast_max, color_pixels, ncolors);
}

// The smoothing zoom-out mapped at once; when its scratch buffer cannot be
// had the picture takes the lowest colour rather than keep old pixels.
void smooth_and_map(int width, int height)
{
    const int32_t* values = z_filter2_values(main_image.Idata, width, height, scale_factor);
    if (!values) {
        fill_lowest_colour(main_image.zoom_image, int64_t(zoom_width) * zoom_height);
        return;
    }
    map_into(values, main_image.zoom_image, zoom_width, zoom_height, false);
}

// The enlargement of src, made here (the overlays restore from it) and, where
// the server can make the same, sent as the frame for the server to enlarge.
void enlarge(const uint8_t* src, int width, int height)
{
    expand_pixels(src, width, height);
    server_zoom_shown = !nodisplay && ready_server_zoom(src, width, height, scale_factor, zoom_width, zoom_height);
}

// Builds the picture by the route for the scale; returns its pixels.
uint8_t* build_picture(uint8_t* pixels, int width, int height)
{
    double s = scale_factor;
    picture_route route = choose_picture_route(s, readonly_colormap, smooth_mode, weak_data);
    uint8_t* zoom = main_image.zoom_image;
    server_zoom_shown = 0;
    switch (route) {
    case picture_route::native:
        return pixels;
    case picture_route::map_then_expand:
        map_into(main_image.Idata, main_image.pixel_image, image_nx, image_ny, false);
        enlarge(main_image.pixel_image, width, height);
        return zoom;
    case picture_route::expand:
        enlarge(pixels, width, height);
        return zoom;
    case picture_route::shrink:
        if (debug && smooth_mode == 0) trace("normal data_to_pixel\n");
        shrink_pixels(pixels, width, height);
        return zoom;
    case picture_route::map_padsmooth_scaled:
        if (debug && smooth_mode == 0) trace("fast TrueColor data_to_pixel\n");
        map_into(main_image.scaled_idata, zoom, zoom_width, zoom_height, true);
        return zoom;
    case picture_route::map_scaled:
        map_into(main_image.scaled_idata, zoom, zoom_width, zoom_height, false);
        return zoom;
    case picture_route::filter3_padsmooth:
        z_filter3(main_image.Idata, width, height, main_image.scaled_idata, s);
        map_into(main_image.scaled_idata, zoom, zoom_width, zoom_height, true);
        return zoom;
    case picture_route::filter2:
        smooth_and_map(width, height);
        return zoom;
    }
    return pixels;
}

// The X image over picture; rows are zoom_width pixels long whatever part of
// them the server is shown.
XImage* make_ximage(uint8_t* picture, int image_depth)
{
    unsigned w = unsigned(std::min(zoom_width, x_size_limit)), h = unsigned(std::min(zoom_height, x_size_limit));
    int bytes_per_line = zoom_width * bytes_per_pixel;
    return XCreateImage(display, visual, unsigned(image_depth), ZPixmap, 0, reinterpret_cast<char*>(picture), w, h,
                        8, bytes_per_line);
}

void fill_area(Drawable drawable, GC gc, int area_width, int area_height)
{
    XSetForeground(display, gc, color_table[0].pixel);
    XFillRectangle(display, drawable, gc, 0, 0, unsigned(std::max(area_width, 0)), unsigned(std::max(area_height, 0)));
    XSetForeground(display, gc, black_pixel);
}

// Where the picture lies in the drawing area.
area_rect picture_rect()
{
    if (!image_ximage) return {0, 0, 0, 0};
    return {image_xoff, image_yoff, image_ximage->width, image_ximage->height};
}

// Puts the part of r that the picture covers: composited by the server from
// its enlargement, else the X image's pixels.
void put_picture_part(Drawable drawable, GC gc, const area_rect& r)
{
    const area_rect p = intersect_rects(r, picture_rect());
    if (nodisplay || p.width <= 0 || p.height <= 0) return;
    if (server_zoom_shown) {
        if (put_server_zoom(drawable, p, image_xoff, image_yoff)) return;
        server_zoom_shown = 0;  // the server refused the frame: the client's enlargement it is
    }
    XPutImage(display, drawable, gc, image_ximage, p.x - image_xoff, p.y - image_yoff, p.x, p.y, unsigned(p.width),
              unsigned(p.height));
}

// The part of the area_width x area_height drawing area that the image window
// shows with the area's outer corner at (area_x, area_y): its X border (the
// loader's one pixel) lies outside the area's own pixels.
area_rect area_view_at(int area_x, int area_y, int area_width, int area_height)
{
    const int border = image_drawingArea ? int(image_drawingArea->core.border_width) : 0;
    return area_in_view(area_x + border, area_y + border, area_width, area_height, image_window_width,
                        image_window_height);
}

area_rect area_view(int area_width, int area_height)
{
    return area_view_at(image_area_x, image_area_y, area_width, area_height);
}

// The picture over a freshly filled area: only the part in view is put, the
// rest when a pan brings it into view (show_area_at).
void put_picture(Drawable drawable, GC gc, int area_width, int area_height)
{
    quit_if_exit_after_display(0);
    forget_shown_area();
    if (nodisplay || !image_ximage) return;
    const area_rect view = area_view(area_width, area_height);
    put_picture_part(drawable, gc, view);
    mark_shown(view);
}

void draw_border(Drawable drawable, GC gc)
{
    if (!(border_flags & 2)) return;
    int last = std::min(ncolors, max_colors) - 1;
    XSetForeground(display, gc, color_table[last < 0 ? 0 : last].pixel);
    XSetLineAttributes(display, gc, 1, LineSolid, CapProjecting, JoinMiter);
    XDrawRectangle(display, drawable, gc, image_xoff - 1, image_yoff - 1, unsigned(zoom_width + 1),
                   unsigned(zoom_height + 1));
    XSetLineAttributes(display, gc, 1, LineDoubleDash, CapProjecting, JoinMiter);
    XSetForeground(display, gc, black_pixel);
}

// Centres the drawing area in the window when no image was shown yet, the
// image size changed or auto fit is on (but automatic loading leaves a placed
// area where it is). True when the area is to move there.
bool place_area(int area_width, int area_height, bool size_changed)
{
    bool wanted = !image_loaded || size_changed || auto_scale;
    if (autoload && area_placed == 1 && scale_factor > 0) wanted = false;
    if (!wanted) return false;
    image_area_x = (image_window_width - area_width) / 2 - 1;
    image_area_y = (image_window_height - area_height) / 2 - 1;
    return true;
}

void move_area(Window window)
{
    // Through the toolkit when the window is the drawing area's, so that its
    // idea of the area's place stays the server's.
    if (image_drawingArea && XtWindow(image_drawingArea) == window)
        XtMoveWidget(image_drawingArea, Position(image_area_x), Position(image_area_y));
    else
        XMoveWindow(display, window, image_area_x, image_area_y);
    area_placed = 1;
}

// Border, rings, beam-centre cross and predictions over the picture, in that order.
void draw_overlays(Drawable drawable, GC gc, Window window)
{
    draw_border(drawable, gc);
    if (ring_mode != 0) display_hooks.draw_rings();
    if (image_in_pixmap == 1) XClearWindow(display, window);
    if (image_loaded == 1) display_hooks.draw_beam_center(1);
    if (preds_shown && preds_loaded) display_hooks.draw_predictions(-1);
}

// Picture and overlays again inside r alone (a part coming into view, a
// readout's box): the GC is clipped to r and the overlays kept inside it.
void redraw_part(Drawable drawable, GC gc, Window window, const area_rect& r)
{
    XRectangle clip = {short(r.x), short(r.y), (unsigned short)r.width, (unsigned short)r.height};
    XSetClipRectangles(display, gc, 0, 0, &clip, 1, Unsorted);
    overlay_bounds = r;
    XSetForeground(display, gc, color_table[0].pixel);
    XFillRectangle(display, drawable, gc, r.x, r.y, unsigned(r.width), unsigned(r.height));
    XSetForeground(display, gc, black_pixel);
    put_picture_part(drawable, gc, r);
    draw_overlays(drawable, gc, window);
    overlay_bounds = {0, 0, 0, 0};
    XSetClipMask(display, gc, None);
}

std::vector<area_rect> unshown;  // parts redraw_unshown draws, kept between calls

// Draws what of r does not hold the picture yet; r holds it afterwards.
void redraw_unshown(const area_rect& r)
{
    unshown.clear();
    unshown_parts(r, unshown);
    for (const area_rect& part : unshown) redraw_part(image_drawable, image_gc, image_win, part);
    mark_shown(r);
}

// Whether pictures can be drawn into the image drawing area now.
bool picture_drawable()
{
    return display && image_loaded && image_ximage && image_drawable && image_win && image_gc;
}

// The buffer a cached X image points to may have been released by a later
// buffer allocation; such an image is dropped rather than put.
bool ximage_buffer_current()
{
    if (!image_ximage) return false;
    uint8_t* data = reinterpret_cast<uint8_t*>(image_ximage->data);
    if (data == main_image.pixel_image || data == main_image.zoom_image) return true;
    drop_ximage();
    return false;
}

}  // namespace

void display_image(uint8_t* pixels, Window window, Drawable drawable, GC gc, int width, int height, int image_depth,
                   int area_width, int area_height)
{
    if (debug) trace("Called display_image.\n");
    if (width == 0 || height == 0 || window == 0 || drawable == 0 || !display || !visual) return;
    bool size_changed = height != last_height || width != last_width;
    if (size_changed && height > 0) {
        last_width = width;
        last_height = height;
    }
    if (auto_scale) {
        scale_factor = auto_fit_scale(width, height);
        announce_scale();
    }
    zoom_width = display_side(width, scale_factor);
    zoom_height = display_side(height, scale_factor);
    if (alloc_zoom_buffers(width, height, 0) < 0 || !zoom_buffer_holds_picture()) {
        drop_ximage();
        server_zoom_shown = 0;
        print_message("qelm: not enough memory...");
        return;
    }
    uint8_t* picture = build_picture(pixels, width, height);
    drop_ximage();
    image_ximage = make_ximage(picture, image_depth);

    fill_area(drawable, gc, area_width, area_height);
    image_xoff = (area_width - zoom_width) / 2;
    image_yoff = (area_height - zoom_height) / 2;
    // The area's place is known before the put, so that only what will be in
    // view is put; it moves after, so that it never shows a half-drawn pixmap.
    const bool moves = place_area(area_width, area_height, size_changed);
    if (debug) trace("XPutImage1\n");
    put_picture(drawable, gc, area_width, area_height);
    if (moves) move_area(window);
    image_loaded = 1;
    draw_overlays(drawable, gc, window);
}

void redisplay(uint8_t*, Window window, Drawable drawable, GC gc, int, int, int, int area_width, int area_height)
{
    if (debug) trace("Called redisplay\n");
    if (!display || window == 0 || drawable == 0 || image_nx == 0 || image_ny == 0 || !ximage_buffer_current()) return;
    fill_area(drawable, gc, area_width, area_height);
    if (debug) trace("XPutImage10\n");
    put_picture(drawable, gc, area_width, area_height);
    draw_overlays(drawable, gc, window);
}

void redisplay_parts(const XRectangle* boxes, int count)
{
    if (!picture_drawable() || !ximage_buffer_current()) return;
    const area_rect area = {0, 0, pixmap_width, pixmap_height};
    for (int i = 0; i < count; i++) {
        const area_rect part = intersect_rects({boxes[i].x, boxes[i].y, boxes[i].width, boxes[i].height}, area);
        if (part.width > 0) redraw_part(image_drawable, image_gc, image_win, part);
    }
}

void show_area_at(int area_x, int area_y)
{
    // Without the pixmap or backing store the window's exposures redraw it.
    if (!picture_drawable() || (image_in_pixmap != 1 && backing_store != 1) || !ximage_buffer_current()) return;
    redraw_unshown(area_view_at(area_x, area_y, pixmap_width, pixmap_height));
}

void show_whole_picture()
{
    if (!picture_drawable() || image_in_pixmap != 1 || !ximage_buffer_current()) return;
    redraw_unshown(intersect_rects(picture_rect(), {0, 0, pixmap_width, pixmap_height}));
}

void display_main_image()
{
    // A new scale may need another area: the pixmap follows what is shown.
    if (image_win && pixmap_width > 0) size_image_area(false);
    display_image(main_image.pixel_image, image_win, image_drawable, image_gc, image_nx, image_ny, depth, pixmap_width,
                  pixmap_height);
}

void redisplay_main_image()
{
    redisplay(main_image.pixel_image, image_win, image_drawable, image_gc, -1, -1, depth, pixmap_width,
              pixmap_height);
}

void scale_image_truecolor()
{
    if (debug) trace("Called scale_image_truecolor\n");
    if (image_nx == 0 || image_ny == 0 || readonly_colormap == 0) return;
    if (auto_scale) scale_factor = auto_fit_scale(image_nx, image_ny);
    if (debug) trace("scale_factor=%f\n", scale_factor);
    if (!main_image.Idata || !main_image.pixel_image || !main_image.scaled_idata) return;
    double s = scale_factor;
    if (s >= 1.0) {
        map_into(main_image.Idata, main_image.pixel_image, image_nx, image_ny, false);
    } else if (smoothing_applies(smooth_mode, s) || weak_data == 1) {
        z_filter3(main_image.Idata, image_nx, image_ny, main_image.scaled_idata, s);
    } else if (shrink_data(main_image.Idata, image_nx, image_ny, main_image.scaled_idata, s) < 0) {
        // Refused: the picture shows the lowest colour rather than old values.
        int64_t n = int64_t(display_side(image_nx, s)) * display_side(image_ny, s);
        std::fill(main_image.scaled_idata, main_image.scaled_idata + n, contrast_min);
    }
}

void redraw_image()
{
    if (debug) trace("Called redraw_image.\n");
    if (image_loaded && image_nx > 0 && image_ny > 0 && main_image.Idata) {
        if (alloc_zoom_buffers(image_nx, image_ny, 0) < 0) {
            drop_ximage();
            print_message("qelm: not enough memory...");
            draw_colorscale();
            return;
        }
        if (!readonly_colormap) {
            map_into(main_image.Idata, main_image.pixel_image, image_nx, image_ny, false);
        } else {
            switch (choose_truecolor_redraw(smoothing_set, scale_factor, smooth_mode)) {
            case truecolor_redraw::prepare_scaled: scale_image_truecolor(); break;
            case truecolor_redraw::map_whole: map_into(main_image.Idata, main_image.pixel_image, image_nx, image_ny, false); break;
            case truecolor_redraw::reuse: break;
            }
        }
        display_main_image();
        if (display_hooks.magnify_window_shown()) display_hooks.draw_magnify(-1000, -1000, 0, 0, 1);
    }
    draw_colorscale();
}

int BadImagePixmap(Display*, XErrorEvent*)
{
    if (debug) trace("Called BadImagePixmap...\n");
    report_warning("qelm: XCreatePixmap() failed. Try using -nopixmap.\n");
    image_in_pixmap = 0;
    return 1;
}

namespace {

unsigned long pixmap_request = 0;              // serial of the image pixmap's creation
XErrorHandler previous_error_handler = nullptr;  // the handler outside the creation

int pixmap_error(Display* d, XErrorEvent* error)
{
    if (error->serial >= pixmap_request) return BadImagePixmap(d, error);
    return previous_error_handler ? previous_error_handler(d, error) : 0;
}

void resize_drawing_area(int width, int height)
{
    if (image_drawingArea) {
        // The area is a viewport's content, larger than the window that shows
        // it: the bulletin board would refuse a request to outgrow itself, so
        // the area is resized directly, not asked for.
        XtResizeWidget(image_drawingArea, Dimension(width), Dimension(height), 0);
    } else if (image_win) {
        XResizeWindow(display, image_win, unsigned(width), unsigned(height));
        XSetWindowBorderWidth(display, image_win, 0);
    }
}

void ask_backing_store()
{
    if (!backing_store) return;
    XSetWindowAttributes a = {};
    a.backing_store = Always;
    a.backing_planes = ~0UL;
    XChangeWindowAttributes(display, image_win, CWBackingStore | CWBackingPlanes, &a);
}

// The picture lives in the pixmap, which the server shows as the window's background.
void use_pixmap_as_background()
{
    XSetWindowAttributes a = {};
    a.background_pixmap = image_pixmap;
    a.backing_store = NotUseful;
    a.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | LeaveWindowMask | PointerMotionMask |
                   Button1MotionMask | Button2MotionMask | Button3MotionMask | StructureNotifyMask;
    XChangeWindowAttributes(display, image_win, CWBackPixmap | CWBackingStore | CWEventMask, &a);
    if (image_gc) XSetTile(display, image_gc, image_pixmap);
    image_drawable = image_pixmap;
}

// The scale the next picture is drawn at: the fit scale when fitting, else the set one.
double scale_to_show()
{
    if (auto_scale && image_nx > 0 && image_ny > 0) return auto_fit_scale(image_nx, image_ny);
    return scale_factor > 0 ? scale_factor : 1.0;
}

// One side of the drawing area: the window's, or the picture's with the
// border around it when that is larger. Zoomed out, the picture is the zoomed
// frame; zoomed in, the frame's size as ever (the enlargement is clipped to
// it). At the fit scale the picture is the window's size but for rounding, so
// the window's size is enough.
int area_side(int image_side, int window_side, double scale)
{
    if (auto_scale) return int(std::min<int64_t>(window_side, x_size_limit));
    const int64_t shown = std::min<int64_t>(scale < 1.0 ? display_side(image_side, scale) : image_side, image_side);
    return int(std::min<int64_t>(std::max<int64_t>(shown + 2, window_side), x_size_limit));
}

// Sizes the area and its pixmap for the picture about to be drawn; renew
// makes a new pixmap even when the size stays.
int size_image_area(bool renew)
{
    if (!display || !image_win) return 0;
    const double scale = scale_to_show();
    const int width = area_side(image_nx, image_window_width, scale);
    const int height = area_side(image_ny, image_window_height, scale);
    if (width == pixmap_width && height == pixmap_height && !renew) return image_in_pixmap;
    pixmap_width = width;
    pixmap_height = height;
    forget_shown_area();  // a new pixmap holds nothing yet
    resize_drawing_area(width, height);
    if (nopixmap) {
        image_in_pixmap = 0;
        ask_backing_store();
        image_drawable = image_win;
        return 0;
    }
    if (image_pixmap) XFreePixmap(display, image_pixmap);
    image_pixmap = 0;
    image_in_pixmap = 1;
    // Only the pixmap's own error is this handler's; an earlier request's
    // error arriving meanwhile goes to the handler before it, so no sync is
    // needed before the request, only the one after it.
    pixmap_request = NextRequest(display);
    previous_error_handler = XSetErrorHandler(pixmap_error);
    Pixmap made = XCreatePixmap(display, image_win, unsigned(width), unsigned(height), unsigned(depth));
    XSync(display, False);
    XSetErrorHandler(previous_error_handler);
    if (image_in_pixmap == 1 && made) {
        image_pixmap = made;
        use_pixmap_as_background();
        return 1;
    }
    ask_backing_store();
    image_pixmap = 0;
    image_drawable = image_win;  // never the pixmap just freed
    return 0;
}

}  // namespace

int create_image_pixmap() { return size_image_area(newpixmap != 0); }

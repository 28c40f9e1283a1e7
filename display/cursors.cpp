/*
 * Makes the graphics contexts for overlay lines and the crosshair and clock cursors. Each cursor
 * is drawn bit by bit in client memory as a source and a mask, then make_cursor sends both to the
 * X server and returns the finished cursor. The results are kept in shared globals for the rest of
 * the display code. The pixel globals must be set before the contexts are made, and the display
 * must be open for the cursors.
 */
#include "display/cursors.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/state.h"
#include "display/xstate.h"

namespace {

// A square X bitmap (rows of (size + 7) / 8 bytes, least significant bit leftmost).
struct bitmap_bits {
    int size;
    std::vector<char> bytes;
    explicit bitmap_bits(int n) : size(n), bytes(size_t((n + 7) / 8) * n, 0) {}
    void set(int x, int y)
    {
        // Points outside the bitmap are dropped, so the shapes can be drawn without checking their
        // edges.
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        // For size 16 a row takes 2 bytes, so (9, 3) sets bit 1 of byte 3 * 2 + 1 = 7.
        bytes[size_t(y) * ((size + 7) / 8) + x / 8] |= char(1 << (x % 8));
    }
};

// The mask selects the pixels that are drawn; among these, source bits of 1 come out black and 0
// white.
struct cursor_shape {
    bitmap_bits source, mask;
    explicit cursor_shape(int n) : source(n), mask(n) {}
};

// A one-pixel cross through the hot spot, its mask three pixels wide.
cursor_shape crosshair_shape(int n, int hx, int hy)
{
    cursor_shape c(n);
    int from = n == 32 ? 1 : 2, to = n == 32 ? 30 : 14;
    for (int i = from; i <= to; i++) {
        c.source.set(hx, i);
        c.source.set(i, hy);
    }
    // The mask runs the full width and height, beyond the ends of the black arms, which gives the
    // cross a white border that shows on dark images.
    for (int i = 0; i < n; i++)
        for (int d = -1; d <= 1; d++) {
            c.mask.set(hx + d, i);
            c.mask.set(i, hy + d);
        }
    return c;
}

// A clock face: a circle with hour ticks and two hands (up and right) from
// the hot spot; the mask is the filled disc.
cursor_shape clock_shape(int n, int cx, int cy)
{
    cursor_shape c(n);
    const double r = n == 32 ? 15.0 : 7.0;
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            double dist = std::hypot(x - cx, y - cy);
            // The extra half pixel takes in the whole rim drawn by the next line.
            if (dist <= r + 0.5) c.mask.set(x, y);
            if (std::fabs(dist - r) < 0.5) c.source.set(x, y);
        }
    const double tick = n == 32 ? 3.0 : 1.5;
    for (int h = 0; h < 12; h++) {
        // Angles run clockwise from the top because y grows downwards: h = 3 gives sine 1 and
        // cosine 0, a tick at the right.
        double a = h * M_PI / 6.0;
        // Half-pixel steps leave no gaps in slanted ticks.
        for (double t = r - tick; t <= r; t += 0.5)
            c.source.set(cx + int(std::lround(t * std::sin(a))), cy - int(std::lround(t * std::cos(a))));
    }
    // Radius 15 gives hands of 10 and 7 pixels, radius 7 gives 4 and 3.
    int up = int(r * 0.7), right = int(r * 0.5);
    for (int i = 0; i <= up; i++) c.source.set(cx, cy - i);
    for (int i = 0; i <= right; i++) c.source.set(cx + i, cy);
    return c;
}

Cursor make_cursor(Window root, const cursor_shape& shape, int hx, int hy)
{
    int n = shape.source.size;
    Pixmap source = XCreateBitmapFromData(display, root, shape.source.bytes.data(), unsigned(n), unsigned(n));
    Pixmap mask = XCreateBitmapFromData(display, root, shape.mask.bytes.data(), unsigned(n), unsigned(n));
    XColor black = {}, white = {};
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    white.red = white.green = white.blue = 65535;
    Cursor c = XCreatePixmapCursor(display, source, mask, &black, &white, unsigned(hx), unsigned(hy));
    // X allows the pixmaps to be freed as soon as the cursor exists.
    XFreePixmap(display, source);
    XFreePixmap(display, mask);
    return c;
}

void print_server_bitmap_format()
{
    report_warning("ImageByteOrder: %d BitmapBitOrder: %d\n", ImageByteOrder(display), BitmapBitOrder(display));
    report_warning("BitmapPad: %d BitmapUnit: %d\n", BitmapPad(display), BitmapUnit(display));
    report_warning("LSBFirst=%d MSBFirst=%d\n", LSBFirst, MSBFirst);
}

}  // namespace

GC make_dashed_gc(Display* d, Drawable drawable)
{
    XGCValues v = {};
    v.foreground = black_pixel;
    v.background = white_pixel;
    v.line_width = 1;
    // Double dashing paints the gaps in the background colour, so the line shows on both dark and
    // bright pixels.
    v.line_style = LineDoubleDash;
    v.cap_style = CapProjecting;
    v.join_style = JoinMiter;
    GC gc = XCreateGC(d, drawable, GCForeground | GCBackground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle, &v);
    const char dashes[2] = {5, 5};
    XSetDashes(d, gc, 0, dashes, 2);
    dashed_gc = gc;
    return gc;
}

GC make_solid_gc(Display* d, Drawable drawable)
{
    XGCValues v = {};
    v.foreground = black_pixel;
    v.background = white_pixel;
    // Width 0 asks X for its thin line, one pixel wide and drawn by the server's fastest method.
    v.line_width = 0;
    v.line_style = LineSolid;
    v.cap_style = CapButt;
    v.join_style = JoinBevel;
    solid_gc = XCreateGC(d, drawable, GCForeground | GCBackground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle, &v);
    return solid_gc;
}

void create_cursors()
{
    if (!display) return;
    Window root = RootWindow(display, screen_number);
    unsigned best_w = 32, best_h = 32;
    // The root window serves when the image window does not exist yet.
    XQueryBestCursor(display, image_win ? image_win : root, 32, 32, &best_w, &best_h);
    bool small = best_w < 32 || small_cursor;
    if (debug) print_server_bitmap_format();
    int n = small ? 16 : 32, hx = small ? 7 : 15, hy = small ? 8 : 16;
    crosshair_cursor = make_cursor(root, crosshair_shape(n, small ? 8 : 15, small ? 8 : 16), hx, hy);
    busy_cursor = make_cursor(root, clock_shape(n, hx, hy), hx, hy);
    // A window that does not exist yet is skipped. busy_cursor is only made here, not put on a
    // window.
    if (image_win) XDefineCursor(display, image_win, crosshair_cursor);
    if (magnify_win) XDefineCursor(display, magnify_win, crosshair_cursor);
}

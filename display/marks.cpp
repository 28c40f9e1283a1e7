/*
 * Draws a plus-shaped mark with Xlib, either as two crossing lines or as an outline whose twelve
 * segments go out in one request.
 */
#include "display/marks.h"

void draw_cross(Display* d, Drawable drawable, GC gc, int x, int y, int size, int width)
{
    // w is half the arm's thickness, truncated: width 5 gives w = 2, so an arm's long edges lie 4
    // pixels apart.
    int half = size / 2, w = int(width * 0.5);
    if (width < 3) {
        XDrawLine(d, drawable, gc, x - half, y, x + half, y);
        XDrawLine(d, drawable, gc, x, y - half, x, y + half);
        return;
    }
    auto seg = [](int x1, int y1, int x2, int y2) {
        return XSegment{short(x1), short(y1), short(x2), short(y2)};
    };
    XSegment outline[12] = {
        seg(x - half, y - w, x - w, y - w), seg(x - half, y + w, x - w, y + w), seg(x - half, y - w, x - half, y + w),
        seg(x + half, y - w, x + w, y - w), seg(x + half, y + w, x + w, y + w), seg(x + half, y - w, x + half, y + w),
        seg(x - w, y - half, x - w, y - w), seg(x + w, y - half, x + w, y - w), seg(x - w, y - half, x + w, y - half),
        seg(x - w, y + half, x - w, y + w), seg(x + w, y + half, x + w, y + w), seg(x - w, y + half, x + w, y + half),
    };
    XDrawSegments(d, drawable, gc, outline, 12);
}

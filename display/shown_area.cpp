/*
 * Keeps one run of shown columns for each drawing-area row and works out from these runs what
 * still has to be drawn. A caller clips the area to the window, asks for the unshown parts of that
 * rectangle, draws them and then marks the rectangle as shown. The runs live in shown_rows, and
 * forgetting them makes the whole area count as undrawn.
 */
#include "display/shown_area.h"

#include <algorithm>
#include <cstddef>

area_rect intersect_rects(const area_rect& a, const area_rect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch share no pixel, so equal edges give the empty result too.
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

area_rect area_in_view(int area_x, int area_y, int area_width, int area_height, int window_width, int window_height)
{
    // Negating the area's position gives the window's corner in area coordinates: an area 1000
    // wide at x = -100 in a window 800 wide shows columns 100 to 899.
    return intersect_rects({0, 0, area_width, area_height}, {-area_x, -area_y, window_width, window_height});
}

void forget_shown_area() { shown_rows.clear(); }

namespace {

shown_span row_span(int y)
{
    // The vector only reaches down to the lowest row marked so far, so a row outside it reads as
    // an empty run.
    if (y < 0 || size_t(y) >= shown_rows.size()) return {0, 0};
    return shown_rows[size_t(y)];
}

// The columns of [x0, x1) that row y misses: up to two runs, left then right.
int missing_runs(int y, int x0, int x1, shown_span runs[2])
{
    const shown_span s = row_span(y);
    // Past this test the run overlaps [x0, x1), so the pieces cut off below are never empty or
    // reversed.
    if (s.from >= s.to || s.to <= x0 || s.from >= x1) {
        runs[0] = {x0, x1};
        return 1;
    }
    int n = 0;
    if (s.from > x0) runs[n++] = {x0, s.from};
    if (s.to < x1) runs[n++] = {s.to, x1};
    return n;
}

}  // namespace

void unshown_parts(const area_rect& r, std::vector<area_rect>& parts)
{
    if (r.width <= 0 || r.height <= 0) return;
    // These are indices, not pointers, because push_back may move the elements of parts. Starting
    // at -1 keeps parts that the caller already had from being extended.
    long open[2] = {-1, -1};  // parts that reach the row before this one
    for (int y = r.y; y < r.y + r.height; y++) {
        shown_span runs[2];
        const int n = missing_runs(y, r.x, r.x + r.width, runs);
        long grown[2] = {-1, -1};
        for (int i = 0; i < n; i++) {
            for (long k : open) {
                if (k < 0) continue;
                area_rect& p = parts[size_t(k)];
                if (p.x == runs[i].from && p.x + p.width == runs[i].to) {
                    p.height++;
                    grown[i] = k;
                }
            }
            if (grown[i] < 0) {
                // With columns 10 to 19 shown in two rows and r covering 0 to 29, the first row
                // adds two parts, 0 to 9 and 20 to 29, and the second makes each 2 high.
                parts.push_back({runs[i].from, y, runs[i].to - runs[i].from, 1});
                grown[i] = long(parts.size()) - 1;
            }
        }
        open[0] = grown[0];
        open[1] = grown[1];
    }
}

void mark_shown(const area_rect& r)
{
    if (r.width <= 0 || r.height <= 0 || r.y < 0) return;
    const int x0 = r.x, x1 = r.x + r.width;
    if (shown_rows.size() < size_t(r.y + r.height)) shown_rows.resize(size_t(r.y + r.height), shown_span{0, 0});
    for (int y = r.y; y < r.y + r.height; y++) {
        shown_span& s = shown_rows[size_t(y)];
        // A run that touches r joins it, but one with a gap is dropped: {0, 10} marked with 20 to
        // 29 becomes {20, 30}. Forgetting costs a redraw, while bridging the gap would claim
        // undrawn columns.
        if (s.from >= s.to || s.to < x0 || s.from > x1) s = {x0, x1};
        else s = {std::min(s.from, x0), std::max(s.to, x1)};
    }
}

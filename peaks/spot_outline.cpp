/*
 * Copies a mask, fills the copy along rows and then columns, and walks the border from the first
 * matching cell's corner until the walk is back there. Each step needs the corner before it to
 * know its heading, so position and previous travel as a pair.
 */
#include "peaks/spot_outline.h"

#include <cstdio>
#include <vector>

#include "core/checked_size.h"
#include "core/messages.h"

namespace {

// Indices 0 to 1000 make 1001 segments; the closing one makes 1002, which fits
// outline_segment_room.
constexpr int last_recorded_segment = 1000;  // the walk stops once this segment index is recorded

// Every cell strictly between the first and last cell equal to value along
// one line (count cells, stride apart) becomes value.
void fill_between(int32_t* first, int count, int stride, int value)
{
    int lo = -1, hi = -1;
    for (int i = 0; i < count; i++)
        if (first[i * stride] == value) {
            if (lo < 0) lo = i;
            hi = i;
        }
    // For 0 1 0 0 1 0 and value 1, lo is 1 and hi is 4, so cells 2 and 3 are set; with no match or
    // one, the loop does nothing.
    for (int i = lo + 1; i < hi; i++) first[i * stride] = value;
}

bool inside(const int32_t* grid, int width, int height, int x, int y, int value)
{
    // Corners on the right and lower rim ask for cells past the grid, so the bounds are tested
    // before the read.
    return x >= 0 && y >= 0 && x < width && y < height && grid[size_t(y) * width + x] == value;
}

outline_segment segment(outline_corner a, outline_corner b)
{
    return {int16_t(a.x), int16_t(a.y), int16_t(b.x), int16_t(b.y)};
}

}  // namespace

int outline_step(outline_corner& position, outline_corner& previous, const int32_t* grid, int width, int height,
                 int value)
{
    const int x = position.x, y = position.y;
    // Encodes the last move: right 2, left -2, down 1, up -1, none yet 0.
    const int d = 2 * (x - previous.x) + (y - previous.y);
    previous = position;
    auto in = [&](int cx, int cy) { return inside(grid, width, height, cx, cy, value); };
    const bool nw = in(x - 1, y - 1), ne = in(x, y - 1), sw = in(x - 1, y), se = in(x, y);
    enum { up, down, left, right } move;
    // A left turn is tried first, then straight on, then right, so cells touching only at a corner
    // stay in one outline.
    switch (d) {
    case 0:
    case 2: move = ne ? up : se ? right : down; break;
    case 1: move = se ? right : sw ? down : left; break;
    case -2: move = sw ? down : nw ? left : up; break;
    case -1: move = nw ? left : ne ? up : right; break;
    default: report_warning("Bad switch.\n"); return -1;
    }
    if (move == up) position.y--;
    if (move == down) position.y++;
    if (move == left) position.x--;
    if (move == right) position.x++;
    return 0;
}

int trace_spot_outline(const int32_t* mask, int width, int height, outline_segment* segments, int value)
{
    int64_t cells = 0;
    if (!mask || !segments || !checked_pixels(width, height, cells)) return 0;
    std::vector<int32_t> grid;
    try {
        grid.assign(mask, mask + cells);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int j = 0; j < height; j++) fill_between(&grid[size_t(j) * width], width, 1, value);
    for (int i = 0; i < width; i++) fill_between(&grid[i], height, width, value);
    outline_corner start{-1, -1};
    // No cell earlier in row order matches, so this cell's upper-left corner lies on the border
    // and is met again only when the outline closes.
    for (int64_t c = 0; c < cells && start.x < 0; c++)
        if (grid[size_t(c)] == value) start = {int(c % width), int(c / width)};
    if (start.x < 0) return 0;
    outline_corner at = start, before = start;
    int n = 0;
    while (n <= last_recorded_segment) {
        outline_corner from = at;
        if (outline_step(at, before, grid.data(), width, height, value) < 0) break;
        if (at.x == start.x && at.y == start.y) break;
        segments[n++] = segment(from, at);
    }
    // The move back to start was not recorded in the loop; a single cell gives three segments
    // there and its fourth here.
    const outline_corner end = n > 0 ? outline_corner{segments[n - 1].x2, segments[n - 1].y2} : start;
    segments[n++] = segment(end, start);
    return n;
}

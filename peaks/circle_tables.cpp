/*
 * Traces pixel circles and lays the tables of all small radii end to end in one static pool.
 * init_circle_tables draws each circle in a scratch array, then copies it to its run in the pool,
 * so its callers own no memory.
 */
#include "peaks/circle_tables.h"

#include <cstdio>

#include "core/messages.h"
#include "core/point_trace_impl.h"
#include "peaks/state.h"

namespace {

// Room of each table: r * 2 pi + 2 points, truncated; all radii together.
constexpr int room(int r) { return int(r * 6.283185307179586 + 2); }
constexpr int all_rooms()
{
    int n = 0;
    for (int r = 0; r < circle_table_radii; r++) n += room(r);
    return n;
}

circle_point circle_pool[all_rooms()];  // the tables' points, one run per radius; never freed

}  // namespace

int make_circle_points(int cx, int cy, int r, circle_point* points)
{
    int n = 0;
    return trace_circle(cx, cy, r, [&](int x, int y) { points[n++] = circle_point{int16_t(x), int16_t(y)}; });
}

void init_circle_tables()
{
    circle_point scratch[8 * circle_table_radii + 4];
    circle_point* next = circle_pool;
    for (int r = 0; r < circle_table_radii; r++) {
        const int n = make_circle_points(0, 0, r, scratch);
        if (n > room(r)) {
            report_warning("qelm: WARNING: qelm_ncircle[%d]=%d npoints=%d \n", r, n, room(r));
        }
        qelm_circle[r] = next;
        // A circle with more points than its run is cut here, or the copy would spill into the
        // next radius's run.
        qelm_ncircle[r] = n < room(r) ? n : room(r);
        for (int i = 0; i < qelm_ncircle[r]; i++) next[i] = scratch[i];
        next += room(r);
    }
}

/*
 * Turns a grid of values into lines or solid faces and sends them, vertex by vertex, through the
 * caller's emitter callbacks. The entry point at the end builds one job holding the cell frame and
 * height scale, then draws either a wire grid or, row by row, the tops followed by the walls to
 * the next row. Colour and normal are sent before the vertices that use them, so the order of
 * calls matters.
 */
#include "ui/views/gl_mesh.h"

namespace {

// Cell edges of the picture: the window's width spans -a/2..a/2 (a = W / H)
// and its height -0.5..0.5, the cells centred as in the Pixels view.
struct mesh_frame {
    double x0, y0, dx, dy;
    double x(int c) const { return x0 + c * dx; }
    double y(int r) const { return y0 + r * dy; }
};

// The halves are integer divisions, so the picture starts on a whole window pixel: nx = 3, m = 5,
// W = 20 gives 7 - 10 = -3, a left edge 3 pixels in. dx and dy both come to m / H, which keeps the
// cells square.
mesh_frame frame_for(int nx, int ny, int W, int H, int m)
{
    const double a = (double)W / H;
    mesh_frame f;
    f.x0 = (-(double)((m * nx) / 2 - W / 2) / W - 0.5) * a;
    f.y0 = -(double)((m * ny) / 2 - H / 2) / H - 0.5;
    f.dx = (double)m / W * a;
    f.dy = (double)m / H;
    return f;
}

// Lives for one emit call and borrows the values and the emitter. range must not be 0, as z
// divides by it; value 125 with base 100 and range 50 gives height 0.5.
struct mesh_job {
    const int32_t* v;
    int nx, ny;
    double base, range;
    mesh_frame f;
    const mesh_emitter& e;
    double z(size_t i) const { return (v[i] - base) / range; }
    size_t at(int c, int r) const { return (size_t)r * nx + c; }
    void centre(int c, int r) const
    {
        e.color(e.ctx, at(c, r));
        e.vertex(e.ctx, f.x(c) + f.dx / 2, f.y(r) + f.dy / 2, z(at(c, r)));
    }
    // Colour of the higher pixel and the wall's normal, pointing to the lower side.
    void wall_face(size_t here, size_t next, double nx_, double ny_) const
    {
        // With here = 10 and next = 4 the wall takes here's colour and the normal as passed; with
        // the values swapped it takes next's colour and the reversed normal.
        const bool next_lower = v[next] < v[here];
        e.color(e.ctx, next_lower ? here : next);
        e.normal(e.ctx, next_lower ? nx_ : -nx_, next_lower ? ny_ : -ny_, 0);
    }
};

void emit_lines(const mesh_job& j)
{
    // Vertices go out in pairs, one pair per segment: a 3 x 2 region gives 3 segments between rows
    // and 4 within them.
    j.e.begin(j.e.ctx, mesh_lines_prim);
    for (int r = 1; r < j.ny; r++)
        for (int c = 0; c < j.nx; c++) j.centre(c, r), j.centre(c, r - 1);
    for (int c = 1; c < j.nx; c++)
        for (int r = 0; r < j.ny; r++) j.centre(c, r), j.centre(c - 1, r);
    j.e.end(j.e.ctx);
}

void emit_row_quads(const mesh_job& j, int r)
{
    const mesh_emitter& e = j.e;
    const double ya = j.f.y(r), yb = j.f.y(r + 1);
    e.begin(e.ctx, mesh_quads_prim);
    for (int c = 0; c < j.nx; c++) {
        const size_t i = j.at(c, r);
        const double xa = j.f.x(c), xb = j.f.x(c + 1), z = j.z(i);
        e.color(e.ctx, i);
        e.normal(e.ctx, 0, 0, 1);
        e.vertex(e.ctx, xa, ya, z), e.vertex(e.ctx, xa, yb, z);
        e.vertex(e.ctx, xb, yb, z), e.vertex(e.ctx, xb, ya, z);
        // Equal neighbours share an edge at the same height and need no wall, and the last column
        // has no right neighbour.
        if (c < j.nx - 1 && j.v[i + 1] != j.v[i]) {
            const double zn = j.z(i + 1);
            j.wall_face(i, i + 1, 1, 0);
            e.vertex(e.ctx, xb, ya, z), e.vertex(e.ctx, xb, yb, z);
            e.vertex(e.ctx, xb, yb, zn), e.vertex(e.ctx, xb, ya, zn);
        }
    }
    e.end(e.ctx);
}

void emit_row_strip(const mesh_job& j, int r)
{
    const mesh_emitter& e = j.e;
    const double ya = j.f.y(r), yb = j.f.y(r + 1);
    e.begin(e.ctx, mesh_quad_strip_prim);
    const double z0 = j.z(j.at(0, r));
    // The strip's opening edge takes the first top's colour and normal, so that
    // every vertex of the strip carries the same attributes (no face reads them).
    e.color(e.ctx, j.at(0, r));
    e.normal(e.ctx, 0, 0, 1);
    e.vertex(e.ctx, j.f.x(0), ya, z0), e.vertex(e.ctx, j.f.x(0), yb, z0);
    for (int c = 0; c < j.nx; c++) {
        const size_t i = j.at(c, r);
        const double xb = j.f.x(c + 1), z = j.z(i);
        e.color(e.ctx, i);
        e.normal(e.ctx, 0, 0, 1);
        e.vertex(e.ctx, xb, ya, z), e.vertex(e.ctx, xb, yb, z);
        // In a strip a new vertex pair forms a face with the pair before it. Repeating xb at
        // height zn makes the vertical wall and also the starting edge of the next top; values 5,
        // 5, 9 give three tops and one wall.
        if (c < j.nx - 1 && j.v[i + 1] != j.v[i]) {
            const double zn = j.z(i + 1);
            j.wall_face(i, i + 1, 1, 0);
            e.vertex(e.ctx, xb, ya, zn), e.vertex(e.ctx, xb, yb, zn);
        }
    }
    e.end(e.ctx);
}

// Walls between row r and row r + 1.
void emit_row_walls(const mesh_job& j, int r)
{
    const mesh_emitter& e = j.e;
    const double y = j.f.y(r + 1);
    e.begin(e.ctx, mesh_quads_prim);
    for (int c = 0; c < j.nx; c++) {
        const size_t i = j.at(c, r), n = j.at(c, r + 1);
        if (j.v[n] == j.v[i]) continue;
        const double xa = j.f.x(c), xb = j.f.x(c + 1), z = j.z(i), zn = j.z(n);
        j.wall_face(i, n, 0, 1);
        e.vertex(e.ctx, xa, y, z), e.vertex(e.ctx, xa, y, zn);
        e.vertex(e.ctx, xb, y, zn), e.vertex(e.ctx, xb, y, z);
    }
    e.end(e.ctx);
}

}  // namespace

void emit_mesh_geometry(const int32_t* values, int nx, int ny, int W, int H, int m, double base,
                        double range, int lines, int quads, const mesh_emitter& e)
{
    // Window sizes below 1 are refused before frame_for divides by them.
    if (nx < 1 || ny < 1 || W < 1 || H < 1) return;
    const mesh_job j{values, nx, ny, base, range, frame_for(nx, ny, W, H, m), e};
    if (lines) return emit_lines(j);
    for (int r = 0; r < ny; r++) {
        if (quads) emit_row_quads(j, r);
        else emit_row_strip(j, r);
        if (r < ny - 1) emit_row_walls(j, r);
    }
}

/*
 * Checks the faces and lines that emit_mesh_geometry sends for small height grids, without drawing
 * anything. run() passes it callbacks that write into a recorder: begin empties the vertex block,
 * colour and normal calls set a current state, each vertex is stored with that state, and end cuts
 * the block into faces or line segments. The faces are sorted before the tests look at them, so
 * drawing order does not matter.
 */
#include "ui/views/gl_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using point = std::array<long, 3>;  // a vertex in units of 1e-9

struct face {
    std::array<point, 4> corners;  // sorted, so that strips and quads compare equal
    size_t color;
    std::array<long, 3> normal;
    bool operator<(const face& o) const
    {
        return std::tie(corners, color, normal) < std::tie(o.corners, o.color, o.normal);
    }
    bool operator==(const face& o) const
    {
        return corners == o.corners && color == o.color && normal == o.normal;
    }
};

// Records the faces the emitter draws; each takes the colour and normal in
// force at its last vertex, as flat shading does.
struct recorder {
    mesh_primitive kind = mesh_lines_prim;
    std::vector<point> block;
    size_t color = 0;
    std::array<long, 3> normal{0, 0, 0};
    // Runs parallel to block: entry i holds the colour and normal in force when vertex i arrived,
    // so on_end can look up the state of a face's last vertex.
    std::vector<std::pair<size_t, std::array<long, 3>>> state;
    std::vector<face> faces;
    std::vector<std::pair<point, point>> segments;
};

// Rounding to whole units lets coordinates be compared with ==: 0.1 + 0.2 and 0.3 both become
// 300000000.
long q(double v) { return std::lround(v * 1e9); }

void on_begin(void* c, mesh_primitive k)
{
    auto* r = static_cast<recorder*>(c);
    // The current colour and normal stay, so values set before begin still apply to the new block.
    r->kind = k, r->block.clear(), r->state.clear();
}
void on_color(void* c, size_t p) { static_cast<recorder*>(c)->color = p; }
void on_normal(void* c, double x, double y, double z)
{
    static_cast<recorder*>(c)->normal = {q(x), q(y), q(z)};
}
void on_vertex(void* c, double x, double y, double z)
{
    auto* r = static_cast<recorder*>(c);
    r->block.push_back({q(x), q(y), q(z)});
    r->state.push_back({r->color, r->normal});
}
void add_face(recorder* r, size_t a, size_t b, size_t cc, size_t d, size_t last)
{
    face f{{r->block[a], r->block[b], r->block[cc], r->block[d]}, r->state[last].first, r->state[last].second};
    std::sort(f.corners.begin(), f.corners.end());
    r->faces.push_back(f);
}
// Quads use four new vertices each, while a strip shares two with the face before: six strip
// vertices give faces from vertices 0 to 3 and 2 to 5. In both cases vertex i + 3 is the last and
// decides the state. Vertices left over at the end form no face.
void on_end(void* c)
{
    auto* r = static_cast<recorder*>(c);
    if (r->kind == mesh_quads_prim)
        for (size_t i = 0; i + 3 < r->block.size(); i += 4) add_face(r, i, i + 1, i + 2, i + 3, i + 3);
    else if (r->kind == mesh_quad_strip_prim)
        for (size_t i = 0; i + 3 < r->block.size(); i += 2) add_face(r, i, i + 1, i + 3, i + 2, i + 3);
    else
        for (size_t i = 0; i + 1 < r->block.size(); i += 2) r->segments.push_back({r->block[i], r->block[i + 1]});
}

recorder run(const std::vector<int32_t>& v, int nx, int ny, int lines, int quads, double base = 0,
             double range = 1)
{
    recorder r;
    mesh_emitter e{&r, on_begin, on_end, on_color, on_normal, on_vertex};
    emit_mesh_geometry(v.data(), nx, ny, 972, 960, 8, base, range, lines, quads, e);
    std::sort(r.faces.begin(), r.faces.end());
    return r;
}

bool is_top(const face& f) { return f.normal == std::array<long, 3>{0, 0, q(1)}; }

TEST(GlMesh, FlatRegionHasOnlyTops)
{
    for (int quads : {0, 1}) {
        // The pixel value equals base, so each top must lie at height 0, and equal neighbours must
        // get no wall.
        recorder r = run(std::vector<int32_t>(9, 4), 3, 3, 0, quads, 4, 1);
        ASSERT_EQ(r.faces.size(), 9u) << quads;
        for (const face& f : r.faces) {
            EXPECT_TRUE(is_top(f));
            EXPECT_EQ(f.corners[0][2], 0);
        }
    }
}

TEST(GlMesh, StepsHaveExactlyTheirWalls)
{
    struct Case {
        std::vector<int32_t> v;
        int nx, ny;
        size_t color;                  // the higher pixel
        std::array<long, 3> normal;    // towards the lower side
    } cases[] = {
        {{1, 1, 5}, 3, 1, 2, {-q(1), 0, 0}},
        {{5, 1, 1}, 3, 1, 0, {q(1), 0, 0}},
        {{1, 5}, 1, 2, 1, {0, -q(1), 0}},
        {{5, 1}, 1, 2, 0, {0, q(1), 0}},
    };
    for (const Case& c : cases)
        for (int quads : {0, 1}) {
            // Base 1 and range 4 turn the values 1 and 5 into heights 0 and 1.
            recorder r = run(c.v, c.nx, c.ny, 0, quads, 1, 4);
            std::vector<face> walls;
            for (const face& f : r.faces)
                if (!is_top(f)) walls.push_back(f);
            ASSERT_EQ(walls.size(), 1u) << c.nx << "x" << c.ny << " quads " << quads;
            EXPECT_EQ(walls[0].color, c.color);
            EXPECT_EQ(walls[0].normal, c.normal);
            // The wall spans heights 0 to 1.
            EXPECT_EQ(walls[0].corners[0][2] + walls[0].corners[3][2], q(1));
            // One top for each pixel plus the single wall.
            EXPECT_EQ(r.faces.size(), (size_t)c.nx * c.ny + 1);
        }
}

TEST(GlMesh, StripsDrawTheSameFacesAsQuads)
{
    const std::vector<int32_t> v = {3, 3, 9, 1, 3, 7, 7, 2, 0, 0, 5, 5, 6, 6, 6, 1, 2, 3, 4, 5};
    // Both lists are sorted and keep duplicates, so a face drawn twice in one mode only would also
    // fail here.
    EXPECT_EQ(run(v, 5, 4, 0, 0, 0, 9).faces, run(v, 5, 4, 0, 1, 0, 9).faces);
}

TEST(GlMesh, LinesJoinNeighbouringCentres)
{
    recorder r = run(std::vector<int32_t>(6, 2), 3, 2, 1, 0, 2, 1);
    EXPECT_EQ(r.segments.size(), 3u + 4u);  // 3 between the rows, 2 x 2 along them
    EXPECT_TRUE(r.faces.empty());
    // The region (m 8: 24 x 16 pixels) is centred: the centres' mean is the origin.
    double sx = 0;
    // The middle column supplies 6 of the 14 end points and the outer ones 4 each; the weights are
    // symmetric, so the mean is still the centre.
    for (auto& s : r.segments) sx += s.first[0] + s.second[0];
    EXPECT_NEAR(sx / 14 / 1e9, 0.0, 1e-9);
}

}  // namespace

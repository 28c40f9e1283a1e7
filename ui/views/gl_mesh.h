// Geometry of the OpenGL height field, handed to an emitter so that the
// arithmetic runs (and is tested) without a GL context.
#pragma once
#include <cstddef>
#include <cstdint>

enum mesh_primitive { mesh_lines_prim, mesh_quads_prim, mesh_quad_strip_prim };

struct mesh_emitter {
    void* ctx;
    void (*begin)(void* ctx, mesh_primitive kind);
    void (*end)(void* ctx);
    void (*color)(void* ctx, size_t pixel);  // colour of region pixel (row-major index)
    void (*normal)(void* ctx, double x, double y, double z);
    void (*vertex)(void* ctx, double x, double y, double z);
};

// Emits the nx x ny values for a W x H window at magnification m with heights
// (v - base) / range: segments between pixel centres when `lines`, otherwise
// flat tops with walls between neighbours of different value, as quadrilateral
// strips or (quads 1) separate quadrilaterals.
void emit_mesh_geometry(const int32_t* values, int nx, int ny, int W, int H, int m, double base,
                        double range, int lines, int quads, const mesh_emitter& e);

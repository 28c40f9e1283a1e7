// Enlargement of the region's display pixels into the Magnify picture, one
// body for 1-, 2- and 4-byte pixels.
#pragma once
#include <cstring>
#include <vector>

// src holds rnx x rny cells (row-major) covering at least the W x H window at
// m x m pixels each; the cells are centred on the window. The source column of
// each output column is computed once into a table that grows with W.
template <class T>
void mag_zoom_cells(const T* src, int rnx, int rny, T* out, int W, int H, int m)
{
    const int ox = (m * rnx) / 2 - W / 2, oy = (m * rny) / 2 - H / 2;
    if (m == 1) {
        for (int j = 0; j < H; j++)
            std::memcpy(out + (size_t)j * W, src + (size_t)(oy + j) * rnx + ox, (size_t)W * sizeof(T));
        return;
    }
    static std::vector<int> col;
    if (col.size() < (size_t)W) col.resize((size_t)W);
    for (int i = 0; i < W; i++) col[(size_t)i] = (ox + i) / m;
    for (int j = 0; j < H; j++) {
        const T* row = src + (size_t)((oy + j) / m) * rnx;
        T* o = out + (size_t)j * W;
        for (int i = 0; i < W; i++) o[i] = row[col[(size_t)i]];
    }
}

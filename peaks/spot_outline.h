// The outline of DENZO's spot-shape mask: the cells equal to one value are
// filled solid along rows and columns and their border is walked corner by
// corner into line segments, which the Magnify overlay moves onto each spot.
#pragma once
#include <cstdint>

// Room for the segments of one outline (the tracer writes at most 1002).
constexpr int outline_segment_room = 1024;

// A mask corner: corner (i, j) is the upper-left corner of the cell in column i, row j.
struct outline_corner {
    int x;
    int y;
};

// One segment between two mask corners.
struct outline_segment {
    int16_t x1, y1, x2, y2;
};

// Traces the border of the cells of mask (width x height, row by row) equal
// to value, after filling every row and then every column between its first
// and last such cell, into segments (room for outline_segment_room). Works on
// a copy: mask is never changed. The number of segments written; 0 when there
// is no mask, no cell equal to value, or the copy cannot be had.
int trace_spot_outline(const int32_t* mask, int width, int height, outline_segment* segments, int value);

// One step of the walk round the region of cells of grid equal to value:
// moves position to the next corner, keeping the region on the walker's
// right, and previous to where position was. 0, or -1 after "Bad switch."
// when the last move (previous to position) was not a unit step or none.
int outline_step(outline_corner& position, outline_corner& previous, const int32_t* grid, int width, int height,
                 int value);

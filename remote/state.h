// The spot types that socket clients define for their spot lists: written by
// the socket's spot commands, read by the drawing of socket spot lists.
#pragma once

constexpr int spot_type_count = 256;  // spot types a client may define

// One spot type: how the spots of that type are drawn.
struct spot_type {
    unsigned long pixel;  // X pixel value of the colour
    float size;           // circle radius, image pixels (rounded when drawn)
};

extern spot_type spot_types[spot_type_count];  // colour and radius per spot type; all 0 until defined

// Writes the start values of the state above: no spot type defined.
void reset_remote_state();

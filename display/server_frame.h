// A picture at its own size in a pixmap of the server's, which RENDER
// enlarges from there with a nearest-neighbour transform: the image window's
// frame and the Magnify window's region each have one.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>
#include <vector>

struct server_frame {
    Pixmap pixmap = 0;              // the pixels at their own size; 0 = none
    Picture picture = 0;            // RENDER picture over pixmap, nearest filter and the transform; 0 = none
    int width = 0;                  // pixmap's size, pixels
    int height = 0;
    std::vector<uint8_t> pixels;    // what pixmap holds (or is to hold), display pixels, rows unpadded
    int unsent = 0;                 // 1 while pixels have not been put into pixmap
    int unconfirmed = 0;            // 1 from the pixmap's creation until a sync shows whether the server took it
    int refused = 0;                // 1 once the server refused the pixmap or its picture (seen at that sync)
    unsigned long created_from = 0; // serials of the creation requests: created_from up to, not with, created_to
    unsigned long created_to = 0;
};

// The visual state the colour conversions read, set per test case and put
// back afterwards, and in-memory captures built with XInitImage (no server).
#pragma once
#include <gtest/gtest.h>
// After gtest: the X headers' macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/display_settings.h"
#include "display/state.h"
#include "display/visual.h"

namespace visual_test {

// One visual as the display pipeline describes it.
struct visual_case {
    const char* name;
    int visual_class;   // X class number
    int depth;          // bits
    int bits_per_pixel; // of the capture: 8, 16 or 32
    uint32_t masks[3];  // red, green, blue; 0 on colour-mapped visuals
    int byte_order;     // LSBFirst or MSBFirst
};

// Saves the visual and colour state on construction and restores it on destruction.
class saved_visual {
public:
    saved_visual()
        : bpp_(bytes_per_pixel), cls_(visual_class), ro_(readonly_colormap), swap_(swap_pixel_bytes),
          masks_{red_mask, green_mask, blue_mask}, shifts_{red_shift, green_shift, blue_shift},
          ncolors_(ncolors)
    {
        std::memcpy(table_, color_table, sizeof table_);
        std::memcpy(fixed_, fixed_colors, sizeof fixed_);
    }
    ~saved_visual()
    {
        bytes_per_pixel = bpp_;
        visual_class = cls_;
        readonly_colormap = ro_;
        swap_pixel_bytes = swap_;
        red_mask = masks_[0];
        green_mask = masks_[1];
        blue_mask = masks_[2];
        red_shift = shifts_[0];
        green_shift = shifts_[1];
        blue_shift = shifts_[2];
        ncolors = ncolors_;
        std::memcpy(color_table, table_, sizeof table_);
        std::memcpy(fixed_colors, fixed_, sizeof fixed_);
    }

private:
    int bpp_, cls_, ro_, swap_;
    uint32_t masks_[3];
    int shifts_[3];
    int ncolors_;
    colormap_entry table_[max_colors];
    colormap_entry fixed_[5];
};

// Makes c the visual in use, as the visual choice would.
inline void use_visual(const visual_case& c)
{
    visual_class = c.visual_class;
    readonly_colormap = c.visual_class == StaticGray || c.visual_class == StaticColor ||
                        c.visual_class == TrueColor;
    bytes_per_pixel = c.depth <= 8 ? 1 : c.depth <= 16 ? 2 : 4;
    swap_pixel_bytes = 0;
    red_mask = c.masks[0];
    green_mask = c.masks[1];
    blue_mask = c.masks[2];
    red_shift = trailing_zero_bits(red_mask);
    green_shift = trailing_zero_bits(green_mask);
    blue_shift = trailing_zero_bits(blue_mask);
}

// A ZPixmap capture of width x height in memory; pixels set through XPutPixel.
struct capture {
    XImage image;
    std::vector<char> data;
};

inline void init_capture(capture& cap, const visual_case& c, int width, int height)
{
    std::memset(&cap.image, 0, sizeof cap.image);
    XImage& im = cap.image;
    im.width = width;
    im.height = height;
    im.format = ZPixmap;
    im.byte_order = c.byte_order;
    im.bitmap_unit = 32;
    im.bitmap_bit_order = MSBFirst;
    im.bitmap_pad = 32;
    im.depth = c.depth;
    im.bits_per_pixel = c.bits_per_pixel;
    im.bytes_per_line = (width * c.bits_per_pixel / 8 + 3) / 4 * 4;
    im.red_mask = c.masks[0];
    im.green_mask = c.masks[1];
    im.blue_mask = c.masks[2];
    cap.data.assign(size_t(im.bytes_per_line) * size_t(height), 0);
    im.data = cap.data.data();
    ASSERT_NE(XInitImage(&im), 0) << c.name;
}

}  // namespace visual_test

// Texts and places of the pointer readout. Pure computation.
#pragma once
#include <cstddef>

// The three readout lines, each at most size - 1 characters (longer ones are
// cut): the I line (value, I/sigma, resolution; "^A" in glyph mode, " A"
// otherwise; I/sigma without decimals for values above 99999 with I/sigma at
// least 10), the Mm line and the Pixel line.
void format_readout_lines(int value, double isigma, double resolution, double mm1, double mm2, int px1, int px2,
                          bool glyph_mode, char (*lines)[128]);

// Compares the old and the new text of a line cell by cell: draw gets the new
// characters that changed (blanks elsewhere), erase the old characters that
// changed, plus the old tail when the new text is shorter; a '^' stays in both
// so that the cells after it keep their place. Both outputs hold size bytes.
void diff_readout_text(const char* old_text, const char* new_text, char* draw, char* erase, size_t size);

// What the line places depend on: the font ascent, the drawing area's size and
// position in the window, the window height and the three reference widths.
struct readout_frame {
    int ascent;
    int area_width, area_height;
    int area_x, area_y;
    int window_height;
    int ref_width[3];
};

// Top-left corners of the I, Mm and Pixel lines inside the drawing area: five
// pixels in from the visible left edge, the I line one ascent below the visible
// top and the Pixel line two ascents above the visible bottom, the Mm line
// one and a half ascents above it, none leaving the area.
void readout_positions(const readout_frame& f, int* x, int* y);

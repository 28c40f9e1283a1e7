/*
 * Formats the readout lines, finds which characters differ from the previous ones and places the
 * lines within the drawing area. Nothing here calls X, so the caller passes in the font measures
 * and window geometry.
 */
#include "display/readout_text.h"

#include <cstdio>
#include <cstring>

void format_readout_lines(int value, double isigma, double resolution, double mm1, double mm2, int px1, int px2,
                          bool glyph_mode, char (*lines)[128])
{
    bool whole = value > 99999 && float(isigma) >= 10.0f;
    const char* format = whole ? (glyph_mode ? "I: %d [%1.0f], %1.2f^A" : "I: %d [%1.0f], %1.2f A")
                               : (glyph_mode ? "I: %d [%1.1f], %1.2f^A" : "I: %d [%1.1f], %1.2f A");
    std::snprintf(lines[0], 128, format, value, double(float(isigma)), double(float(resolution)));
    std::snprintf(lines[1], 128, "   Mm: %1.1f,%1.1f", mm1, mm2);
    std::snprintf(lines[2], 128, "Pixel: %d,%d", px1, px2);
}

void diff_readout_text(const char* old_text, const char* new_text, char* draw, char* erase, size_t size)
{
    if (size == 0) return;
    size_t i = 0;
    for (; new_text[i] && i + 1 < size; i++) {
        // The new text is longer: its whole tail is drawn, and no old characters remain to erase.
        if (!old_text[i]) {
            std::snprintf(draw + i, size - i, "%s", new_text + i);
            erase[i] = '\0';
            return;
        }
        if (old_text[i] == new_text[i]) {
            // Old "12.5" and new "13.5" give draw " 3  " and erase " 2  ".
            draw[i] = erase[i] = new_text[i] == '^' ? '^' : ' ';
        } else {
            draw[i] = new_text[i];
            erase[i] = old_text[i];
        }
    }
    draw[i] = '\0';
    std::snprintf(erase + i, size - i, "%s", old_text + i);
}

namespace {

// The left edge of a line of reference width wide, kept inside the area.
int line_x(const readout_frame& f, int wide)
{
    // An area starting 200 pixels left of the window has area_x = -200, so x = 205 is its visible
    // left edge plus 5. The left limit is applied last and wins when the area is narrower than the
    // text.
    int x = 5 - f.area_x;
    if (x >= f.area_width - wide - 9) x = f.area_width - wide - 10;
    if (x <= 4) x = 5;
    return x;
}

int below_top_margin(int y, int ascent) { return ascent + 9 >= y ? ascent + 10 : y; }

}  // namespace

void readout_positions(const readout_frame& f, int* x, int* y)
{
    int a = f.ascent, H = f.area_height;
    for (int i = 0; i < 3; i++) x[i] = line_x(f, f.ref_width[i]);

    y[0] = a - f.area_y;
    if (y[0] >= H - 9) y[0] = H - 10;
    y[0] = below_top_margin(y[0], a);

    y[1] = int(f.window_height - 3.5 * a - f.area_y);
    if (y[1] > H - 2 * a) y[1] = H - 2 * a;
    y[1] = below_top_margin(y[1], a);

    y[2] = f.window_height - 2 * a - f.area_y;
    if (y[2] > H - 2 * a) {
        y[2] = H - 2 * a;
        // The Mm line moves up with the Pixel line: for ascent 10 and H = 500 they land at 465 and
        // 480.
        y[1] = int(H - 3.5 * a);
    }
    y[2] = below_top_margin(y[2], a);
}

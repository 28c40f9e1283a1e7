/*
 * Draws three text lines for the pointer's pixel straight onto the image window and takes them
 * away again. draw_pixel_readout converts the coordinates, formats the lines and picks one of two
 * ways: image strings that paint their own background, or glyphs of which only changed characters
 * are drawn. Both ways share pixel_readout, which holds the measured widths, the current places
 * and the last texts, from which the next call works out what to blank or erase.
 */
#include "display/readout.h"

#include <cstdio>
#include <cstring>

#include "core/display_settings.h"
#include "core/scan_coords.h"
#include "display/display_x.h"
#include "display/glyphs.h"
#include "display/readout_text.h"
#include "display/state.h"
#include "display/xstate.h"

namespace {

// Widths are taken from these samples instead of the live text, so a line keeps its place while
// its digits change.
const char* const reference_texts[3] = {"I: 999999 [999], 100.00 A", "   Mm: 3000.0 3000.0", "Pixel: 20000 20000"};

void measure_once()
{
    if (pixel_readout.measured) return;
    for (int i = 0; i < 3; i++)
        pixel_readout.ref_width[i] = XTextWidth(image_font, reference_texts[i], int(std::strlen(reference_texts[i])));
    pixel_readout.ascent = image_font->ascent;
    pixel_readout.descent = image_font->descent;
    pixel_readout.measured = 1;
}

void compute_positions()
{
    readout_frame f;
    f.ascent = pixel_readout.ascent;
    f.area_width = pixmap_width;
    f.area_height = pixmap_height;
    f.area_x = image_area_x;
    f.area_y = image_area_y;
    f.window_height = image_window_height;
    for (int i = 0; i < 3; i++) f.ref_width[i] = pixel_readout.ref_width[i];
    readout_positions(f, pixel_readout.x, pixel_readout.y);
}

void restore_font()
{
    if (magnify_font) XSetFont(display, image_gc, magnify_font->fid);
}

void image_string(int line, const char* text)
{
    // Xlib wants the baseline here while the stored y is the line's top, hence the added ascent.
    XDrawImageString(display, image_win, image_gc, pixel_readout.x[line], pixel_readout.y[line] + pixel_readout.ascent,
                     text, int(std::strlen(text)));
}

// Plain erase: the picture is redrawn inside the I line's box and the Mm and Pixel lines' box.
void erase_plain()
{
    int line_h = pixel_readout.ascent + pixel_readout.descent;
    // The second box spans two lines: with ascent 10 and descent 3 it is int(13 * 2.5) = 32 high,
    // and the Pixel line, normally 15 below the Mm line, ends at 28.
    XRectangle boxes[2] = {
        {short(pixel_readout.x[0]), short(pixel_readout.y[0]), (unsigned short)pixel_readout.ref_width[0],
         (unsigned short)line_h},
        {short(pixel_readout.x[1]), short(pixel_readout.y[1]), (unsigned short)pixel_readout.ref_width[1],
         (unsigned short)int(line_h * 2.5)}};
    // The clip confines the fill of the whole area to the two boxes, and must be lifted afterwards
    // because the GC is shared with other drawing.
    XSetClipRectangles(display, image_gc, 0, 0, boxes, 2, Unsorted);
    XSetForeground(display, image_gc, color_table[0].pixel);
    XFillRectangle(display, image_drawable, image_gc, 0, 0, unsigned(pixmap_width), unsigned(pixmap_height));
    XSetForeground(display, image_gc, black_pixel);
    XSetClipMask(display, image_gc, None);
    redisplay_parts(boxes, 2);  // the picture inside the boxes alone, not all of it again
}

void draw_plain(char (*lines)[128])
{
    compute_positions();
    XSetForeground(display, image_gc, black_pixel);
    XSetBackground(display, image_gc, white_pixel);
    for (int i = 0; i < 3; i++) {
        size_t now = std::strlen(lines[i]);
        // The remembered text is padded in place, which does no harm because draw_pixel_readout
        // overwrites it with the new lines afterwards.
        char* old = pixel_readout.text[i];
        size_t before = std::strlen(old);
        if (now >= before) continue;
        std::memset(old + now, ' ', before - now);  // blanks on white cover the old tail
        image_string(i, old);
    }
    for (int i = 0; i < 3; i++) image_string(i, lines[i]);
}

void glyph_line(int line, const char* text, int mode)
{
    draw_glyph_text(display, image_win, image_gc, pixel_readout.x[line], pixel_readout.y[line], text,
                    int(std::strlen(text)), image_glyphs, image_font, mode);
}

// Emptying the remembered text makes the next diff draw the whole line and erase nothing; the
// places stay off the window until compute_positions sets them again.
void erase_glyphs()
{
    for (int i = 0; i < 3; i++) {
        glyph_line(i, pixel_readout.text[i], 0);
        pixel_readout.x[i] = pixel_readout.y[i] = -1000;
        pixel_readout.text[i][0] = '\0';
    }
}

void draw_glyphs(char (*lines)[128])
{
    char draw[3][readout_text_size], erase[3][readout_text_size];
    // The old characters have to go first, while pixel_readout still holds the places they were
    // drawn at and the fill is still tiled.
    for (int i = 0; i < 3; i++) {
        diff_readout_text(pixel_readout.text[i], lines[i], draw[i], erase[i], readout_text_size);
        glyph_line(i, erase[i], 0);
    }
    XSetFillStyle(display, image_gc, FillSolid);
    compute_positions();
    XSetForeground(display, image_gc, black_pixel);
    XSetBackground(display, image_gc, white_pixel);
    for (int i = 0; i < 3; i++) glyph_line(i, draw[i], 1);
}

}  // namespace

void draw_pixel_readout(int x, int y, int value, double isigma, double resolution)
{
    double u = 0.0, v = 0.0, m1 = 0.0, m2 = 0.0;
    pixel_to_scan_px(x, y, &u, &v);
    int p = int(u), q = int(v);
    pixel_to_scan_mm(x, y, &m1, &m2);
    bool glyph_mode = outline_text == 1 && image_in_pixmap == 1;
    // Has to precede measure_once, which reads image_font.
    if (!image_loaded || !display || !image_win || !image_gc || !image_font) return;
    measure_once();
    XSetFont(display, image_gc, image_font->fid);
    XSetForeground(display, image_gc, black_pixel);

    char lines[3][128];
    format_readout_lines(value, isigma, resolution, m1, m2, p, q, glyph_mode, lines);
    bool erase = resolution < 0;
    if (!glyph_mode) {
        XSetFillStyle(display, image_gc, FillSolid);
        if (erase) {
            erase_plain();
            return;
        }
        draw_plain(lines);
    } else {
        XSetFillStyle(display, image_gc, FillTiled);
        if (erase) {
            erase_glyphs();
            XSetFillStyle(display, image_gc, FillSolid);
            return;
        }
        draw_glyphs(lines);
    }
    static_assert(sizeof lines[0] == sizeof pixel_readout.text[0], "lines and memory have one size");
    // Reached only after drawing, so an erase call never stores its own formatted lines as the
    // last text.
    std::memcpy(pixel_readout.text, lines, sizeof lines);
    restore_font();
}

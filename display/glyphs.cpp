#include "display/glyphs.h"

#include <algorithm>
#include <cstring>

#include "core/display_settings.h"
#include "core/messages.h"
#include "display/glyph_shapes.h"
#include "display/state.h"

namespace {

constexpr int ring_entry = '~';
constexpr int ring_size = 8;
// The ring over "A" (X bitmap rows, least significant bit leftmost).
const unsigned char ring_dot_bits[ring_size] = {0x00, 0x00, 0x38, 0x38, 0x38, 0x00, 0x00, 0x00};
const unsigned char ring_outline_bits[ring_size] = {0x00, 0x38, 0x44, 0x44, 0x44, 0x38, 0x00, 0x00};
const unsigned char ring_disc_bits[ring_size] = {0x00, 0x38, 0x7c, 0x7c, 0x7c, 0x38, 0x00, 0x00};

// The font's metrics of one character (the font's maximum when it has no per-character table).
XCharStruct char_metrics(const XFontStruct* font, unsigned char c)
{
    if (!font->per_char || c < font->min_char_or_byte2 || c > font->max_char_or_byte2) return font->max_bounds;
    return font->per_char[c - font->min_char_or_byte2];
}

Pixmap new_bitmap(Display* d, Drawable drawable, int w, int h)
{
    return XCreatePixmap(d, drawable, unsigned(w), unsigned(h), 1);
}

void clear_bitmap(Display* d, Pixmap pm, GC gc, int w, int h)
{
    XSetForeground(d, gc, 0);
    XFillRectangle(d, pm, gc, 0, 0, unsigned(w), unsigned(h));
}

// ORs src into dst at every offset within reach columns and rows (only the
// four direct ones when diagonals is false): the server grows the shape, so
// nothing is read back. Parts shifted beyond the cell fall away, which is
// what reading outside the cell as its edge gives for such growth.
void grow_into(Display* d, GC gc, Pixmap src, Pixmap dst, int w, int h, int reach, bool diagonals)
{
    XSetFunction(d, gc, GXor);
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++) {
            if (!diagonals && dx != 0 && dy != 0) continue;
            XCopyArea(d, src, dst, gc, 0, 0, unsigned(w), unsigned(h), dx, dy);
        }
    XSetFunction(d, gc, GXcopy);
}

// The character into its bitmap, then the outline and erase mask grown from
// it by the rules of grow_glyph (display/glyph_shapes.h).
void render_entry(Display* d, Drawable drawable, GC gc, XFontStruct* font, char c, const glyph_cell& cell,
                  glyph_pixmap& entry)
{
    int w = cell.width, h = cell.height;
    entry.glyph = new_bitmap(d, drawable, w, h);
    entry.outline = new_bitmap(d, drawable, w, h);
    entry.erase_mask = new_bitmap(d, drawable, w, h);
    for (Pixmap pm : {entry.glyph, entry.outline, entry.erase_mask}) clear_bitmap(d, pm, gc, w, h);
    XSetForeground(d, gc, 1);
    XSetFont(d, gc, font->fid);
    XDrawString(d, entry.glyph, gc, cell.x0, cell.baseline, &c, 1);
    if (w < 40) {
        grow_into(d, gc, entry.glyph, entry.outline, w, h, 1, w >= 20);
        grow_into(d, gc, entry.glyph, entry.erase_mask, w, h, 1, w >= 20);
        return;
    }
    int r = w / 40;
    grow_into(d, gc, entry.glyph, entry.erase_mask, w, h, r, true);
    grow_into(d, gc, entry.glyph, entry.outline, w, h, r + 1, true);
    XSetFunction(d, gc, GXandInverted);  // the outline leaves the character itself out
    XCopyArea(d, entry.glyph, entry.outline, gc, 0, 0, unsigned(w), unsigned(h), 0, 0);
    XSetFunction(d, gc, GXcopy);
}

void set_ring_entry(Display* d, Drawable drawable, glyph_pixmap& entry)
{
    auto bitmap = [&](const unsigned char* bits) {
        return XCreateBitmapFromData(d, drawable, reinterpret_cast<const char*>(bits), ring_size, ring_size);
    };
    entry.glyph = bitmap(ring_dot_bits);
    entry.outline = bitmap(ring_outline_bits);
    entry.erase_mask = bitmap(ring_disc_bits);
}

void take_metrics(XFontStruct* font, const glyph_pixmap* table)
{
    XCharStruct a = char_metrics(font, 'A'), dot = char_metrics(font, '.');
    glyph_metrics.font = font;
    glyph_metrics.advance = (a.width > a.rbearing - a.lbearing ? a.width : a.rbearing - a.lbearing) + 1;
    glyph_metrics.ring_x = (a.rbearing + a.lbearing) / 2 - 3;
    glyph_metrics.ring_y = -7;
    glyph_metrics.dot_x = a.lbearing + ((a.rbearing - a.lbearing) - (dot.rbearing - dot.lbearing)) / 2 - dot.lbearing;
    glyph_metrics.dot_y = -6 - a.ascent;
    glyph_metrics.cell_width = table[0].cell_width;
    glyph_metrics.cell_height = table[0].cell_height;
}

// The w x h rectangle at (x, y) cut to overlay_bounds while they hold:
// a mask replaces the GC's clip, so the bounds cut the fill instead.
bool cut_to_bounds(int& x, int& y, int& w, int& h)
{
    if (overlay_bounds.width <= 0) return true;
    const int x1 = std::min(x + w, overlay_bounds.x + overlay_bounds.width);
    const int y1 = std::min(y + h, overlay_bounds.y + overlay_bounds.height);
    x = std::max(x, overlay_bounds.x);
    y = std::max(y, overlay_bounds.y);
    w = x1 - x;
    h = y1 - y;
    return w > 0 && h > 0;
}

// Fills the w x h rectangle at (x, y) through mask (placed at the same corner).
void fill_through(Display* d, Drawable dr, GC gc, Pixmap mask, int x, int y, int w, int h)
{
    XSetClipMask(d, gc, mask);
    XSetClipOrigin(d, gc, x, y);
    if (cut_to_bounds(x, y, w, h)) XFillRectangle(d, dr, gc, x, y, unsigned(w), unsigned(h));
}

// The GC's clip as it was before the glyphs: none, or overlay_bounds.
void end_glyph_clip(Display* d, GC gc)
{
    if (overlay_bounds.width <= 0) {
        XSetClipMask(d, gc, None);
        return;
    }
    XRectangle r = {short(overlay_bounds.x), short(overlay_bounds.y), (unsigned short)overlay_bounds.width,
                    (unsigned short)overlay_bounds.height};
    XSetClipRectangles(d, gc, 0, 0, &r, 1, Unsorted);
}

// Where the ring over an "A" whose cell starts at (x, y) goes, and its size.
struct ring_place {
    const glyph_pixmap* entry;
    int x, y, w, h;
};
ring_place ring_for(const glyph_pixmap* table, int x, int y, int w, int h)
{
    if (!ring_font) return {&table[ring_entry], x + glyph_metrics.ring_x, y + glyph_metrics.ring_y, ring_size, ring_size};
    int lift = w >= 40 ? 2 * (w / 40) + 1 : 0;
    return {&table[int('.')], x + glyph_metrics.dot_x, y + glyph_metrics.dot_y + 2 - lift, w, h};
}

void draw_outlined(Display* d, Drawable dr, GC gc, const glyph_pixmap& e, int x, int y, int w, int h,
                   unsigned long low, unsigned long high)
{
    if (e.outline) {
        XSetForeground(d, gc, low);
        fill_through(d, dr, gc, e.outline, x, y, w, h);
    }
    if (e.glyph) {
        XSetForeground(d, gc, high);
        fill_through(d, dr, gc, e.glyph, x, y, w, h);
    }
}

void erase_cell(Display* d, Drawable dr, GC gc, const glyph_pixmap& e, int x, int y, int w, int h)
{
    if (e.erase_mask) {
        fill_through(d, dr, gc, e.erase_mask, x, y, w, h);
        return;
    }
    end_glyph_clip(d, gc);
    if (cut_to_bounds(x, y, w, h)) XFillRectangle(d, dr, gc, x, y, unsigned(w), unsigned(h));
}

}  // namespace

void free_glyph_pixmaps(Display* d, glyph_pixmap* table)
{
    for (int i = 0; i < glyph_table_size; i++) {
        for (Pixmap* pm : {&table[i].glyph, &table[i].outline, &table[i].erase_mask}) {
            if (*pm) XFreePixmap(d, *pm);
            *pm = 0;
        }
    }
}

int make_glyph_pixmaps(Display* d, Drawable drawable, const char* chars, glyph_pixmap* table, XFontStruct* font)
{
    if (!d || !chars || !chars[0] || !font) return 0;
    int length = int(std::strlen(chars));
    for (int n = 0; n < length; n++) {
        if (static_cast<unsigned char>(chars[n]) < 128) continue;
        report_warning("OOPS n_pm=%d ( %c )\n", static_cast<unsigned char>(chars[n]), chars[n]);
        return -1;  // the table is left as it was
    }
    XCharStruct first = char_metrics(font, static_cast<unsigned char>(chars[0]));
    int direction, ascent, descent;
    XCharStruct whole;
    XTextExtents(font, chars, length, &direction, &ascent, &descent, &whole);
    glyph_cell cell = glyph_cell_for(first.lbearing, first.rbearing, first.width, whole.ascent, whole.descent);

    free_glyph_pixmaps(d, table);
    for (int i = 0; i < glyph_table_size; i++) {
        table[i].cell_width = cell.width;
        table[i].cell_height = cell.height;
    }
    Pixmap scratch = new_bitmap(d, drawable, 1, 1);
    XGCValues values = {};
    values.graphics_exposures = False;  // the copies between bitmaps send no events back
    GC gc = XCreateGC(d, scratch, GCGraphicsExposures, &values);
    for (int n = 0; n < length; n++) {
        unsigned char c = static_cast<unsigned char>(chars[n]);
        if (table[c].glyph) continue;
        render_entry(d, drawable, gc, font, chars[n], cell, table[c]);
    }
    set_ring_entry(d, drawable, table[ring_entry]);
    XFreeGC(d, gc);
    XFreePixmap(d, scratch);
    if (glyph_metrics.font == font) glyph_metrics.font = nullptr;  // cell size may have changed
    return 0;
}

void draw_glyph_text(Display* d, Drawable dr, GC gc, int x, int y, const char* text, int length,
                     glyph_pixmap* table, XFontStruct* font, int mode)
{
    if (!d || !dr || !gc || !text || !table || !font || length <= 0) return;
    int top = ncolors > max_colors ? max_colors - 1 : ncolors - 1;
    unsigned long low = color_table[0].pixel, high = color_table[top < 0 ? 0 : top].pixel;
    if (font != glyph_metrics.font) take_metrics(font, table);
    int w = table[0].cell_width, h = table[0].cell_height;
    for (int i = 0; i < length && text[i]; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            x += glyph_metrics.advance;
            continue;
        }
        if (c == '^') {
            x += glyph_metrics.advance / 2;
            continue;
        }
        const glyph_pixmap& e = table[c];
        bool ringed = c == 'A' && (mode == 0 || e.glyph);
        ring_place ring = ring_for(table, x, y, w, h);
        if (mode == 1) {
            draw_outlined(d, dr, gc, e, x, y, w, h, low, high);
            if (ringed) draw_outlined(d, dr, gc, *ring.entry, ring.x, ring.y, ring.w, ring.h, low, high);
        } else {
            erase_cell(d, dr, gc, e, x, y, w, h);
            if (ringed && ring.entry->erase_mask) fill_through(d, dr, gc, ring.entry->erase_mask, ring.x, ring.y, ring.w, ring.h);
        }
        x += glyph_metrics.advance;
    }
    end_glyph_clip(d, gc);
    XSetForeground(d, gc, black_pixel);
}

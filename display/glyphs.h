// Glyph text: text drawn over the image from per-character pixmaps, as the
// character in the colour table's last colour over an outline in its first,
// so that it stays legible on any picture. "^" advances half a cell and "A"
// gets a small ring, so "^A" reads as the Angstrom sign.
#pragma once
#include <X11/Xlib.h>

#include "display/xstate.h"

// (Re)builds table for the characters of chars (codes below 128) from font;
// drawable fixes the screen of the pixmaps. Pixmaps the table held are freed
// first. Entry '~' receives the built-in ring drawn over "A". 0; -1 after
// saying so, with the table untouched, when chars holds a code of 128 or above.
int make_glyph_pixmaps(Display* d, Drawable drawable, const char* chars, glyph_pixmap* table,
                       XFontStruct* font);

// Frees every pixmap of table and clears its entries.
void free_glyph_pixmaps(Display* d, glyph_pixmap* table);

// Draws length characters of text with the first cell's top-left corner at
// (x, y). Mode 1: outlined text; mode 0: paints each character's erase mask
// with the GC's current fill (its foreground, or its tile with a tiled fill).
void draw_glyph_text(Display* d, Drawable drawable, GC gc, int x, int y, const char* text, int length,
                     glyph_pixmap* table, XFontStruct* font, int mode);

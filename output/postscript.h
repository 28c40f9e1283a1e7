// Encapsulated PostScript of a captured window: one page, the picture fitted
// into 8 x 10.5 inches about (4.25, 5.5) and turned to landscape when that
// makes it larger. Level 2 (ps_level 2) writes an RGB image dictionary, or an
// Indexed colour space with run-length and ASCII85 coded indices on 8-bit
// colour-mapped visuals; level 1 writes colorimage from hexadecimal rows, or
// run pairs expanded by a drawcolorimage procedure on colour-mapped visuals.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "display/state.h"

constexpr int ps_max_width = 8192;  // widest picture any form writes, pixels

// Writes columns x0..x0+width-1 and rows y0..y0+height-1 of image in the form
// ps_level and the visual choose, with title on the "%%Title:" line. lookup
// is the pixel-to-RGB lookup of the capture (65536 entries). Returns 0; -1
// with nothing written for a width above ps_max_width, -1 when form C gets no
// memory or the stream reports an error.
int write_postscript(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                     FILE* out, const char* title);

// The forms by name, with write_postscript's arguments and results.
int write_ps_rgb(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup, FILE* out,
                 const char* title);
int write_ps_rgb_level1(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                        FILE* out, const char* title);
int write_ps_indexed(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                     FILE* out, const char* title);

// RunLengthDecode runs of in[0..n-1] into out, then the end byte 128. Returns
// the bytes before the end byte. out needs room for 4n/3 + 2 bytes.
int rle_encode(uint8_t* out, const uint8_t* in, int n);

// ASCII85 of in[0..n-1] ("z" for four zero bytes; a last partial group as
// five characters) and "~>". Returns the characters written, "~>" included.
// out needs room for 5 * ceil(n / 4) + 2 characters.
int ascii85_encode(char* out, const uint8_t* in, int n);

// A DSC comment value: text as it is when it is printable ASCII and does not
// begin with "("; otherwise a parenthesised string with "(", ")", "\" and
// every other byte outside printable ASCII as an octal escape. Either way it
// is cut (at a whole character or escape) to at most room bytes.
std::string dsc_comment_text(const char* text, size_t room);

/*
 * Writes a captured image as a one-page encapsulated PostScript stream. write_postscript picks one
 * of four forms from ps_level and the visual, and each form follows the same path: refuse a wide
 * picture before anything is written, fit it on the page, then write header, definitions,
 * placement, pixels and trailer. The order matters: the header opens the gsave and defines the
 * inch operator that the placement lines use, and the trailer closes the gsave and supplies the
 * bounding box that the header deferred.
 */
#include "output/postscript.h"

#include <X11/Xutil.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/checked_size.h"
#include "core/display_settings.h"
#include "core/messages.h"
#include "core/output_settings.h"
#include "output/rgb.h"

namespace {

constexpr size_t dsc_line_max = 255;  // longest DSC comment line, bytes without the line end

bool printable(unsigned char ch) { return ch >= 0x20 && ch <= 0x7e; }

// text with "(", ")", "\" and non-printable bytes as octal escapes, cut at a
// whole character or escape to room bytes.
std::string dsc_escaped(const char* text, size_t room)
{
    // Stops at the first piece that does not fit, so an escape is never split: "a(b" with room 4
    // gives "a", since "\050" would make 5 bytes.
    std::string s;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        char piece[5];
        if (printable(*p) && *p != '(' && *p != ')' && *p != '\\')
            piece[0] = char(*p), piece[1] = '\0';
        else
            std::snprintf(piece, sizeof piece, "\\%03o", *p);
        if (s.size() + std::strlen(piece) > room) break;
        s += piece;
    }
    return s;
}

// True when text can stand in a comment line unescaped. With allow_parens, parentheses and
// backslashes pass, except for a leading "(", which would make the value look like a parenthesised
// string. Empty text passes.
bool plain_dsc_text(const char* text, bool allow_parens)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
        if (!printable(*p) || (!allow_parens && (*p == '(' || *p == ')' || *p == '\\'))) return false;
    return text[0] != '(';
}

// Where the picture lies on the page, inches.
struct ps_page {
    float tx, ty;       // lower-left corner
    // measured along the picture's own sides: when landscape, a runs up the page and b across it
    float a, b;         // extents of the picture's width and height
    float right, top;   // upper-right corner
    bool landscape;     // turned a quarter turn anticlockwise
};

// Turns the picture only when that gives a strictly larger scale; a tie stays upright. For 1000 x
// 500 pixels the scales are 0.008 upright and 0.0105 turned, so a = 10.5, b = 10.5 * 500 / 1000 =
// 5.25, and the corners are (1.625, 0.25) and (6.875, 10.75). Width and height are divisors and
// must be positive.
ps_page page_geometry(int width, int height)
{
    const float w = float(width), h = float(height);
    const float p = std::min(8.0f / w, 10.5f / h), q = std::min(10.5f / w, 8.0f / h);
    ps_page g{};
    g.landscape = p < q;
    const float a0 = g.landscape ? 10.5f : 8.0f, b0 = g.landscape ? 8.0f : 10.5f;
    if (a0 * h < b0 * w) {
        g.a = a0;
        g.b = (a0 * h) / w;
    } else {
        g.a = (b0 * w) / h;
        g.b = b0;
    }
    const float across = g.landscape ? g.b : g.a, up = g.landscape ? g.a : g.b;
    g.tx = 4.25f - across / 2;
    g.ty = 5.5f - up / 2;
    g.right = g.tx + across;
    g.top = g.ty + up;
    return g;
}

// The matrix maps placed units to pixels. Upright, the negative height puts row 0 at the top.
// Turned, x and y change places: 1000 x 500 gives [0 1000 500 0 0 0], so column 1000 lies 2 units
// of b up the page, 10.5 inches, and row 500 half a unit of a across, 5.25 inches. This is why
// placement_lines can scale by a and b in both cases.
void matrix_text(FILE* out, const ps_page& g, int width, int height)
{
    if (g.landscape)
        std::fprintf(out, "  [0 %d %d 0 0 0]", width, height);
    else
        std::fprintf(out, "  [%d 0 0 -%d 0 %d]", width, height, height);
}

// Translate comes before scale so that the corner is measured in inches and not in units of the
// scaled picture.
void placement_lines(FILE* out, const ps_page& g)
{
    std::fprintf(out, "%f inch %f inch translate\n", double(g.tx), double(g.ty));
    std::fprintf(out, "%f inch %f inch scale\n", double(g.a), double(g.b));
}

// The level-2 image dictionary and the image operator, after a blank line.
void image_dictionary(FILE* out, const ps_page& g, int width, int height, const char* decode, const char* filters)
{
    // Refers to the PostScript names width and height, so the caller must have defined them. The
    // data must follow directly, because the filters read currentfile from just after the image
    // line.
    std::fprintf(out,
                 "\n<<\n     /ImageType 1\n     /Width width /Height height\n     /BitsPerComponent 8\n"
                 "     /MultipleDataSources false\n     /Decode %s\n     /ImageMatrix ",
                 decode);
    matrix_text(out, g, width, height);
    std::fprintf(out, "\n     /DataSource currentfile %s\n>>\nimage\n", filters);
}

const char gamma_line[] =
    "% [ { 1.0 exp } /exec load currenttransfer /exec load ] cvx settransfer % modify gamma\n";
const char background2_line[] = "% sclippath 0 0 0 setrgbcolor fill % Black background\n";
const char background1_line[] = "%clippath 0 0 0 setrgbcolor fill % Black background\n";

void header(FILE* out, const char* title)
{
    const struct passwd* pw = getpwuid(getuid());
    char host[256] = "";
    if (gethostname(host, sizeof host) != 0) host[0] = '\0';
    host[sizeof host - 1] = '\0';
    const char* login = pw && pw->pw_name ? pw->pw_name : "unknown";
    const char* gecos = pw && pw->pw_gecos ? pw->pw_gecos : "";
    // "%%For: " + name + "@" + host + " (" + full name + ")" within one comment line.
    const std::string name_text = dsc_comment_text(login, 64);
    const std::string host_text = dsc_comment_text(host, 64);
    // 11 counts the fixed characters of the line. At least 255 - 11 - 64 - 64 = 116 bytes remain,
    // so the unsigned subtraction cannot wrap.
    const size_t room = dsc_line_max - 11 - name_text.size() - host_text.size();
    const std::string full_text = plain_dsc_text(gecos, false) && std::strlen(gecos) <= room
                                      ? std::string(gecos)
                                      : dsc_escaped(gecos, room);
    std::fputs("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox:(atend)\n%%Creator: qelm\n", out);
    std::fprintf(out, "%%%%For: %s@%s (%s)\n", name_text.c_str(), host_text.c_str(), full_text.c_str());
    std::fputs("%%DocumentData: Clean7Bit\n", out);
    std::fprintf(out, "%%%%Title: %s\n", dsc_comment_text(title ? title : "", dsc_line_max - 9).c_str());
    std::fputs("%%Pages: 1\n%%Requirements: color\n%%Extensions: CMYK\n%%EndComments\n\n%%EndProlog\n"
               "%%Page: 1 1\n\ngsave\n/inch {72 mul} def\n",
               out);
}

// Coordinates are points, 72 to the inch, rounded to whole ones: the 1000 x 500 picture gives 117
// 18 495 774. The stream's error flag stays set once raised, so this single check also covers
// earlier writes whose failure has shown by now.
int trailer(FILE* out, const ps_page& g)
{
    std::fprintf(out, "showpage grestore\n\n%%%%Trailer\n%%%%BoundingBox: %.0f %.0f %.0f %.0f\n%%%%EOF\n",
                 72 * double(g.tx), 72 * double(g.ty), 72 * double(g.right), 72 * double(g.top));
    return std::ferror(out) ? -1 : 0;
}

bool too_wide(int width)
{
    if (width <= ps_max_width) return false;
    report_warning("Qelm: image is too wide (%d), %d is max supported width\n", width, ps_max_width);
    return true;
}

uint32_t pixel_at(XImage* image, int x, int y) { return uint32_t(XGetPixel(image, x, y)); }

// Entries 0..255 of the lookup, 12 to a line; the caller ends the last line.
void colour_table(FILE* out, const colormap_entry* lookup)
{
    for (int i = 0; i < 256; i++) {
        std::fprintf(out, "%02x%02x%02x", lookup[i].red >> 8, lookup[i].green >> 8, lookup[i].blue >> 8);
        if (i % 12 == 11) std::fputc('\n', out);
    }
}

// Red, green and blue of every pixel in hexadecimal, 13 pixels on the first line, 14 on the others.
void hex_pixels(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup, FILE* out)
{
    // The count runs on across rows. The 14th pixel takes it to 84, so a line break goes out first
    // and that pixel is not counted, which gives later lines one pixel more than the first.
    int column = 0;
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) {
            uint8_t rgb[3];
            capture_pixel_rgb(int32_t(pixel_at(image, x0 + i, y0 + j)), lookup, rgb, false);
            column += 6;
            if (column > 79) {
                std::fputc('\n', out);
                column = 0;
            }
            std::fprintf(out, "%2.2x%2.2x%2.2x", rgb[0], rgb[1], rgb[2]);
        }
}

// Form D: a colour table and run pairs of at most 256 equal pixels within a row.
int write_ps_drawcolorimage(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                            FILE* out, const char* title)
{
    if (too_wide(width)) return -1;
    const ps_page g = page_geometry(width, height);
    header(out, title);
    std::fputs(gamma_line, out);
    // buffer receives one pair, the run length less one and then the colour index; rgbmap holds
    // the table of 256 * 3 bytes.
    std::fprintf(out, "/buffer 2 string def\n/rgbmap %4d string def\n/rgb (000) def\n", 768);
    std::fprintf(out, "/pixelbuf %d 3 mul string def %% 3 times max runlength possible\n\n", width);
    std::fprintf(out, "/drawcolorimage {\n  %4d %4d %2d\n", width, height, 8);
    matrix_text(out, g, width, height);
    std::fputs("\n"
               "  {currentfile buffer readhexstring pop pop  % get run length & color info\n"
               "    /npixels buffer 0 get 1 add 3 mul store  % number of pixels (run length)\n"
               "    /color buffer 1 get 3 mul store          % color of pixels\n"
               "    /pixels pixelbuf 0 npixels getinterval store % substring to hold colors\n"
               "    /rgb rgbmap color 3 getinterval store    % get rgb value\n"
               "    0 3 npixels -1 add {\n"
               "\t  pixels exch rgb putinterval\n"
               "    } for\n"
               "    pixels                                   % Return color values\n"
               "  }\n"
               "  false 3\n"
               "  colorimage\n"
               "} bind def\n",
               out);
    placement_lines(out, g);
    std::fputs(background1_line, out);
    // readhexstring skips line ends and stops once rgbmap's 768 bytes are filled, so exactly 256
    // entries must come before the drawcolorimage call.
    std::fputs("\n% get rgb color table\ncurrentfile rgbmap readhexstring pop pop\n", out);
    colour_table(out, lookup);
    std::fputs("\n\ndrawcolorimage\n", out);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    int column = 0;
    bool first = true;
    for (int j = 0; j < height; j++) {
        for (int i = 0; i < width; i++) row[size_t(i)] = pixel_at(image, x0 + i, y0 + j);
        for (int i = 0; i < width;) {
            // Runs stop at the row's end because pixelbuf holds only width pixels, and at 256
            // because the length less one must fit a byte. Five pixels of index 7 are written as
            // 0407.
            int run = 1;
            while (i + run < width && run < 256 && row[size_t(i + run)] == row[size_t(i)]) run++;
            if (!first && column > 79) {
                std::fputc('\n', out);
                column = 0;
            }
            std::fprintf(out, "%02x%02x", run - 1, row[size_t(i)] & 0xFF);
            column += 4;
            first = false;
            i += run;
        }
    }
    return trailer(out, g);
}

// Classes 1 and 3 are X's GrayScale and PseudoColor, whose pixels are colour map indices; at one
// byte each they fit the 256-entry table.
bool colour_mapped_visual() { return bytes_per_pixel <= 1 && (visual_class == 1 || visual_class == 3); }

}  // namespace

// Plain text is returned whole or simply cut; anything else is escaped, with 2 bytes of room kept
// for the enclosing parentheses. "a(b)" stays as it is, while "(x)" becomes "(\050x\051)".
std::string dsc_comment_text(const char* text, size_t room)
{
    if (plain_dsc_text(text, true) && std::strlen(text) <= room) return text;
    if (plain_dsc_text(text, true)) return std::string(text, room);
    return "(" + dsc_escaped(text, room < 2 ? 0 : room - 2) + ")";
}

int write_ps_rgb(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup, FILE* out,
                 const char* title)
{
    if (too_wide(width)) return -1;
    const ps_page g = page_geometry(width, height);
    header(out, title);
    std::fprintf(out, "/width %d def\n/height %d def\n\n", width, height);
    std::fputs(gamma_line, out);
    std::fputs(background2_line, out);
    std::fputs("\n/DeviceRGB setcolorspace \n", out);
    placement_lines(out, g);
    image_dictionary(out, g, width, height, "[0 1 0 1 0 1]", "/ASCIIHexDecode filter");
    hex_pixels(image, x0, y0, width, height, lookup, out);
    // The end mark of ASCIIHexDecode; without it the filter would read on into the trailer.
    std::fputc('>', out);
    return trailer(out, g);
}

// At level 1 no filter is used: the data procedure reads one row of 3 * width bytes per call, so
// the image ends by count and needs no end mark.
int write_ps_rgb_level1(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                        FILE* out, const char* title)
{
    if (ps_level == 2) return write_ps_rgb(image, x0, y0, width, height, lookup, out, title);
    if (too_wide(width)) return -1;
    const ps_page g = page_geometry(width, height);
    header(out, title);
    std::fputs(gamma_line, out);
    std::fputs(background1_line, out);
    placement_lines(out, g);
    std::fprintf(out, "%d %d %d\n/picstr %4d string def\n", width, height, 8, 3 * width);
    matrix_text(out, g, width, height);
    std::fputs("\n  {currentfile\n    picstr readhexstring pop }\n  false 3\n  colorimage\n", out);
    hex_pixels(image, x0, y0, width, height, lookup, out);
    return trailer(out, g);
}

int write_ps_indexed(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                     FILE* out, const char* title)
{
    if (too_wide(width)) return -1;
    const ps_page g = page_geometry(width, height);
    header(out, title);
    std::fprintf(out, "/ncolors %d def\n/width %d def\n/height %d def\n\n", 256, width, height);
    std::fputs(gamma_line, out);
    std::fputs(background2_line, out);
    std::fputs("\n[/Indexed /DeviceRGB ncolors 1 sub\n<", out);
    colour_table(out, lookup);
    std::fputs(">\n] setcolorspace\n\n", out);
    placement_lines(out, g);
    // Decoding reverses the coding order, ASCII85 first and then the runs. The decode array comes
    // to 0 and 255, so each sample is the index itself.
    image_dictionary(out, g, width, height, "[0 ncolors 1 sub]", "/ASCII85Decode filter /RunLengthDecode filter");

    // Worst cases: a literal byte before each equal pair (4n/3 + 2 with the end
    // byte); five characters for every started group of four, and "~>".
    int64_t n = 0, nominal = 0;
    // nominal is two bytes a pixel. For a single pixel the runs need 3 bytes and their text 7
    // characters, both above the nominal 2, so the worst case decides the sizes.
    const bool sized = checked_pixels(width, height, n) && checked_size({2, n}, max_buffer_bytes, nominal);
    const int64_t rle_room = std::max(nominal, 4 * n / 3 + 2);
    const int64_t a85_room = std::max(nominal, 5 * ((rle_room + 3) / 4) + 2);
    uint8_t* indices = nullptr;
    uint8_t* coded = nullptr;
    char* text = nullptr;
    // The encoders count in int, so a longer text is handled like failed memory. The header and
    // dictionary are already in the stream at that point, unlike when the width is refused.
    if (sized && a85_room <= INT_MAX) {
        indices = static_cast<uint8_t*>(std::malloc(size_t(rle_room)));
        coded = static_cast<uint8_t*>(std::malloc(size_t(rle_room)));
        text = static_cast<char*>(std::malloc(size_t(a85_room)));
    }
    if (!indices || !coded || !text) {
        std::free(indices);
        std::free(coded);
        std::free(text);
        report_warning("error: psout: not enough memory.\n");
        return -1;
    }
    size_t k = 0;
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) indices[k++] = uint8_t(pixel_at(image, x0 + i, y0 + j) & 0xFF);
    const int runs = rle_encode(coded, indices, int(n));
    // runs leaves out the end byte 128, which the decoder needs, hence the + 1.
    const int chars = ascii85_encode(text, coded, runs + 1);
    if (int64_t(chars) > 2 * n) {
        report_warning("warning: nrl too big (%d), max: %d\n", chars, int(2 * n));
    }
    int column = 12;
    for (int c = 0; c < chars; c++) {
        if (column > 79) {
            std::fputc('\n', out);
            column = 0;
        } else {
            column++;
        }
        std::fputc(text[c], out);
    }
    std::free(indices);
    std::free(coded);
    std::free(text);
    return trailer(out, g);
}

int write_postscript(XImage* image, int x0, int y0, int width, int height, const colormap_entry* lookup,
                     FILE* out, const char* title)
{
    const bool mapped = colour_mapped_visual();
    if (ps_level == 2)
        return mapped ? write_ps_indexed(image, x0, y0, width, height, lookup, out, title)
                      : write_ps_rgb(image, x0, y0, width, height, lookup, out, title);
    return mapped ? write_ps_drawcolorimage(image, x0, y0, width, height, lookup, out, title)
                  : write_ps_rgb_level1(image, x0, y0, width, height, lookup, out, title);
}

// Length bytes never collide with the end byte 128: repeats of 2 to 128 bytes are coded 255 down
// to 129, literals of 1 to 128 bytes 0 to 127. The input 5 5 5 7 8 8 becomes 254 5, 0 7, 255 8 and
// 128, and 6 is returned.
int rle_encode(uint8_t* out, const uint8_t* in, int n)
{
    int o = 0, i = 0;
    while (i < n) {
        if (i + 1 < n && in[i] == in[i + 1]) {
            int k = 2;
            while (i + k < n && k < 128 && in[i + k] == in[i]) k++;
            out[o++] = uint8_t(257 - k);
            out[o++] = in[i];
            i += k;
            continue;
        }
        // A literal run ends before a pair of equal bytes, or at 127 bytes
        // unless only the last byte would be left.
        int k = 0;
        // Takes at least one byte, since the pair test above has already failed at i; the outer
        // loop therefore advances.
        while (i + k < n) {
            const int at = i + k;
            if (at + 1 < n && in[at] == in[at + 1]) break;
            if (k == 127 && at != n - 1) break;
            k++;
        }
        out[o++] = uint8_t(k - 1);
        for (int m = 0; m < k; m++) out[o++] = in[i + m];
        i += k;
    }
    out[o] = 128;
    return o;
}

int ascii85_encode(char* out, const uint8_t* in, int n)
{
    int o = 0;
    for (int i = 0; i < n; i += 4) {
        uint32_t group = 0;
        const int have = std::min(4, n - i);
        for (int b = 0; b < 4; b++) group = group << 8 | (b < have ? in[i + b] : 0);
        // Only a whole group may be shortened to "z"; a partial group of zeros becomes "!!!!!".
        if (group == 0 && have == 4) {
            out[o++] = 'z';
            continue;
        }
        // Base-85 digits come out lowest first and are placed from the right: bytes 0 0 0 86 give
        // !!!"" because 86 = 1 * 85 + 1.
        for (int d = 4; d >= 0; d--) {
            out[o + d] = char('!' + group % 85);
            group /= 85;
        }
        // A partial group's five characters decode to extra zero bytes. For write_ps_indexed these
        // lie behind the end byte 128, where run decoding has already stopped.
        o += 5;
    }
    out[o++] = '~';
    out[o++] = '>';
    return o;
}

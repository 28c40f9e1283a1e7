// The Encapsulated PostScript writer on in-memory captures: exact text of
// the page placement, the data lines and the codecs, and every form rendered
// by ghostscript, whose pixels and bounding box are compared with the capture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/output_settings.h"
#include "output/postscript.h"
#include "output/rgb.h"
#include "tests/output/picture_support.h"
#include "tests/output/visual_support.h"

namespace {

using namespace picture_test;
using namespace visual_test;

// The masks are zero because a pixel here is an index into the colour lookup. The rendering test
// uses a zero first mask to tell this visual from true24.
const visual_case pseudo8{"pseudo8", PseudoColor, 8, 8, {0, 0, 0}, LSBFirst};
const visual_case true24{"true24", TrueColor, 24, 32, {0xFF0000, 0xFF00, 0xFF}, LSBFirst};

// One form: the visual and level that choose it.
struct form_case {
    const char* name;
    const visual_case* visual;
    int level;
};
// Tests pick forms by position: 0 and 1 write true colour at levels 2 and 1, and 2 and 3 write
// indexed pixels at levels 2 and 1. Reordering the table would change what those tests check.
const form_case forms[] = {
    {"A", &true24, 2}, {"B", &true24, 1}, {"C", &pseudo8, 2}, {"D", &pseudo8, 1}};

// Gives each test a zeroed colour lookup and puts the global ps_level back afterwards. A test
// draws into a capture, has write() turn it into text, and then looks for lines in that text.
class PostScript : public testing::Test {
protected:
    void SetUp() override
    {
        level_ = ps_level;
        // All indices start as black, and a test that needs colours fills in the entries it uses.
        lookup_.assign(rgb_lookup_size, colormap_entry{});
    }
    void TearDown() override { ps_level = level_; }

    // write_postscript of the whole capture into a string; result in result_.
    std::string write(capture& cap, const form_case& f, const char* title = "image.img")
    {
        use_visual(*f.visual);
        ps_level = f.level;
        char* text = nullptr;
        size_t size = 0;
        // The stream sets text and size when it is closed, and the buffer then belongs to the
        // caller. Hence the order below: write, close, copy, free.
        FILE* out = open_memstream(&text, &size);
        result_ = write_postscript(&cap.image, 0, 0, cap.image.width, cap.image.height, lookup_.data(), out,
                                   title);
        std::fclose(out);
        std::string s(text, size);
        std::free(text);
        return s;
    }
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> v;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) v.push_back(line);
        return v;
    }
    // Returns the first line that contains part, or an empty string when there is none, so a
    // missing line shows up as a failed comparison.
    static std::string line_with(const std::string& text, const std::string& part)
    {
        for (const std::string& l : lines(text))
            if (l.find(part) != std::string::npos) return l;
        return "";
    }

    saved_visual saved_;
    int level_ = 2;
    int result_ = 0;
    std::vector<colormap_entry> lookup_;
};

// The page is 8.5 x 11 inches. A picture 1000 pixels square fills 8 inches, which leaves 0.25 at
// the side and 1.5 below, so its box in points is 18 108 594 684. Box edges round outwards: for
// 1024 x 1300 the bottom 30.375 becomes 30 and the top 761.625 becomes 762.
TEST_F(PostScript, PagePlacementTurnsAndFitsThePicture)
{
    // The 800 x 600 picture is wider than tall, so it is turned. 800 pixels over 10.5 inches and
    // 600 over 7.875 are the same 76.2 pixels an inch, and the matrix swaps the axes, so columns
    // run up the page and rows run across it. The box is therefore 7.875 inches wide and 10.5
    // high, although the scale line names 10.5 first.
    struct page_case {
        int width, height;
        const char* translate;
        const char* scale;
        const char* matrix;
        const char* box;
    } cases[] = {
        {1000, 1000, "0.250000 inch 1.500000 inch translate", "8.000000 inch 8.000000 inch scale",
         "  [1000 0 0 -1000 0 1000]", "%%BoundingBox: 18 108 594 684"},
        {800, 600, "0.312500 inch 0.250000 inch translate", "10.500000 inch 7.875000 inch scale",
         "  [0 800 600 0 0 0]", "%%BoundingBox: 22 18 590 774"},
        {1024, 1300, "0.250000 inch 0.421875 inch translate", "8.000000 inch 10.156250 inch scale",
         "  [1024 0 0 -1300 0 1300]", "%%BoundingBox: 18 30 594 762"},
    };
    for (const page_case& c : cases)
        for (const form_case& f : forms) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " form " + f.name);
            capture cap;
            init_capture(cap, *f.visual, c.width, c.height);
            const std::string text = write(cap, f);
            EXPECT_EQ(result_, 0);
            EXPECT_EQ(line_with(text, "translate"), c.translate);
            EXPECT_EQ(line_with(text, " scale"), c.scale);
            EXPECT_NE(text.find(std::string(c.matrix) + "\n"), std::string::npos);
            const std::vector<std::string> l = lines(text);
            ASSERT_GE(l.size(), 4u);
            // The box follows the trailer because the header only announces it as (atend). The
            // last line is the end-of-file comment.
            EXPECT_EQ(l[l.size() - 2], c.box);
            EXPECT_EQ(l[l.size() - 3], "%%Trailer");
            // Compared on the raw text, since splitting into lines would hide a missing final
            // newline.
            EXPECT_EQ(text.substr(text.size() - 6), "%%EOF\n");
            // The level 2 forms also give the matrix in their image dictionary.
            if (f.level == 2) {
                EXPECT_NE(text.find("     /ImageMatrix " + std::string(c.matrix) + "\n"), std::string::npos);
            }
        }
}

TEST_F(PostScript, HeaderLinesAreDscComments)
{
    capture cap;
    init_capture(cap, true24, 2, 2);
    const std::vector<std::string> l = lines(write(cap, forms[0], "frame_001.img"));
    // The null entry stands for the "For" line, whose text is not fixed. Only its start and its
    // closing parenthesis are checked, after the loop.
    const char* expected[] = {"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox:(atend)", "%%Creator: qelm", nullptr,
                              "%%DocumentData: Clean7Bit", "%%Title: frame_001.img", "%%Pages: 1",
                              "%%Requirements: color", "%%Extensions: CMYK", "%%EndComments", "",
                              "%%EndProlog", "%%Page: 1 1", "", "gsave", "/inch {72 mul} def",
                              "/width 2 def", "/height 2 def", ""};
    ASSERT_GT(l.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); i++)
        if (expected[i]) {
            EXPECT_EQ(l[i], expected[i]) << i;
        }
    EXPECT_EQ(l[3].rfind("%%For: ", 0), 0u);
    EXPECT_EQ(l[3].back(), ')');
}

TEST_F(PostScript, TitlesThatAreNotPlainTextBecomeEscapedStringsOnOneLine)
{
    // A title that is not plain is written as a PostScript string with octal escapes: a newline
    // becomes \012 and a backslash \134. Parentheses inside a title are left alone, but one at the
    // very start would make it read as a string, so "(paren" is escaped.
    struct title_case {
        std::string title;
        std::string line;
    } cases[] = {
        {"", "%%Title: "},
        {"run 1 (b).img", "%%Title: run 1 (b).img"},
        {"two\nlines.img", "%%Title: (two\\012lines.img)"},
        {"(paren", "%%Title: (\\050paren)"},
        {"tab\there\\", "%%Title: (tab\\011here\\134)"},
    };
    for (const title_case& c : cases) {
        capture cap;
        init_capture(cap, true24, 1, 1);
        const std::string text = write(cap, forms[0], c.title.c_str());
        EXPECT_EQ(line_with(text, "%%Title:"), c.line);
    }
    capture cap;
    init_capture(cap, true24, 1, 1);
    // Escaped in full, 600 newlines would take 2400 characters. The title has to be cut to stay
    // within the 255 characters a comment line may have, and the cut must still leave the closing
    // parenthesis.
    const std::string text = write(cap, forms[0], std::string(600, '\n').c_str());
    const std::string title = line_with(text, "%%Title:");
    EXPECT_LE(title.size(), 255u);
    EXPECT_EQ(title.back(), ')');
    for (const std::string& l : lines(text))
        if (l.rfind("%%", 0) == 0) {
            EXPECT_LE(l.size(), 255u);
        }
    // A name with a line end in it stays one comment: ghostscript sees one page.
    if (!run("gs --version > /dev/null 2>&1")) GTEST_SKIP() << "no ghostscript";
    // The process number keeps test runs that share a temporary directory from using the same
    // file.
    const std::string eps = testing::TempDir() + "qelm_ps_title_" + std::to_string(getpid()) + ".eps";
    FILE* out = std::fopen(eps.c_str(), "w");
    // If the title broke out of its comment, its showpage words would run as code and add pages.
    std::fputs(write(cap, forms[0], "a\nshowpage showpage\n(b").c_str(), out);
    std::fclose(out);
    // The bbox device reports one box for each page on standard error, so the count is the number
    // of pages. The anchored pattern does not match the high-resolution box lines that come with
    // them.
    EXPECT_EQ(output_of("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + shell_quoted(eps) +
                        " 2>&1 | grep -c '^%%BoundingBox'"),
              "1\n");
    std::remove(eps.c_str());
}

TEST_F(PostScript, WidthsAbove8192WriteNothing)
{
    for (const form_case& f : forms) {
        SCOPED_TRACE(f.name);
        capture wide;
        init_capture(wide, *f.visual, 8193, 1);
        testing::internal::CaptureStderr();
        // The width is checked before any output, so the refused picture leaves the stream empty,
        // not with a header alone.
        EXPECT_EQ(write(wide, f), "");
        EXPECT_EQ(result_, -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Qelm: image is too wide (8193), 8192 is max supported width\n");
        // 8192 is the largest width accepted, so the limit itself must still give a complete file.
        capture widest;
        init_capture(widest, *f.visual, 8192, 1);
        EXPECT_NE(write(widest, f).find("%%EOF"), std::string::npos);
        EXPECT_EQ(result_, 0);
    }
}

TEST_F(PostScript, HexRowsBreakAfter13ThenEvery14Pixels)
{
    for (const form_case& f : {forms[0], forms[1]}) {
        capture cap;
        init_capture(cap, true24, 20, 1);
        // The three bytes differ and each has a leading zero, so swapped channels or dropped zeros
        // would show in the text.
        for (int x = 0; x < 20; x++) XPutPixel(&cap.image, x, 0, 0x0a0b0c);
        const std::vector<std::string> l = lines(write(cap, f));
        size_t i = 0;
        while (i < l.size() && l[i] != (f.level == 2 ? "image" : "  colorimage")) i++;
        ASSERT_LT(i + 2, l.size());
        // 20 pixels split into 13 on the first line, or 78 hex digits, and 7 on the second. Level
        // 2 closes the hex data with >, and the closing operators follow on the same line in both
        // forms.
        std::string row13, row7;
        for (int k = 0; k < 13; k++) row13 += "0a0b0c";
        for (int k = 0; k < 7; k++) row7 += "0a0b0c";
        EXPECT_EQ(l[i + 1], row13) << f.name;
        EXPECT_EQ(l[i + 2], row7 + (f.level == 2 ? ">" : "") + "showpage grestore") << f.name;
        EXPECT_EQ(l[i + 3], "");
    }
}

TEST_F(PostScript, RunPairsStopAtRowEndsAnd256Pixels)
{
    // A pair is the run length less one and then the index, both in hex: three 5s and a 7 give
    // 0205 and 0007. A run holds at most 256 pixels, so 300 nines become ff09 and 2b09, which is
    // 256 and 44. Equal pixels in two rows stay two runs.
    struct run_case {
        int width, height;
        std::vector<uint32_t> pixels;
        std::string pairs;
    } cases[] = {
        {4, 1, {5, 5, 5, 7}, "02050007"},
        {300, 1, std::vector<uint32_t>(300, 9), "ff092b09"},
        {1, 2, {3, 3}, "00030003"},
    };
    for (const run_case& c : cases) {
        capture cap;
        init_capture(cap, pseudo8, c.width, c.height);
        for (int i = 0; i < c.width * c.height; i++)
            XPutPixel(&cap.image, i % c.width, i / c.width, c.pixels[size_t(i)]);
        const std::vector<std::string> l = lines(write(cap, forms[3]));
        size_t i = 0;
        while (i < l.size() && l[i] != "drawcolorimage") i++;
        ASSERT_LT(i + 1, l.size());
        EXPECT_EQ(l[i + 1], c.pairs + "showpage grestore");
    }
    // 20 pairs to a line, runs of different rows sharing lines.
    capture cap;
    init_capture(cap, pseudo8, 3, 10);
    // The 30 pixels all differ, so there are 30 pairs of four digits. The first 20 fill a line of
    // 80 characters, and the second line starts at index 20, or 14 in hex.
    for (int i = 0; i < 30; i++) XPutPixel(&cap.image, i % 3, i / 3, uint32_t(i));
    const std::vector<std::string> l = lines(write(cap, forms[3]));
    size_t i = 0;
    while (i < l.size() && l[i] != "drawcolorimage") i++;
    ASSERT_LT(i + 2, l.size());
    EXPECT_EQ(l[i + 1].size(), 80u);
    EXPECT_EQ(l[i + 1].substr(0, 8), "00000001");
    EXPECT_EQ(l[i + 2], "001400150016001700180019001a001b001c001dshowpage grestore");
}

TEST_F(PostScript, RunLengthCodes)
{
    // A length byte n up to 127 is followed by n + 1 literal bytes, a larger one repeats the next
    // byte 257 - n times, and 128 ends the data. So 0xfe 3 is three 3s, and 300 sixes are runs of
    // 128, 128 and 44, the last with length byte 0xd5.
    struct rle_case {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;  // end byte included
    };
    std::vector<uint8_t> distinct128(128), distinct129(129);
    for (int i = 0; i < 129; i++) {
        if (i < 128) distinct128[size_t(i)] = uint8_t(i);
        distinct129[size_t(i)] = uint8_t(i);
    }
    // 128 different bytes fit in one literal block. With 129 the first block stops at 127 and the
    // last two bytes form a block of their own. Of the final two 128s, the first is data and the
    // second is the end byte.
    std::vector<uint8_t> lit128 = {127}, lit129 = {126};
    lit128.insert(lit128.end(), distinct128.begin(), distinct128.end());
    lit128.push_back(128);
    lit129.insert(lit129.end(), distinct129.begin(), distinct129.begin() + 127);
    lit129.insert(lit129.end(), {1, 127, 128, 128});
    const rle_case cases[] = {
        {{}, {128}},
        {{1, 2, 3, 3, 3, 4}, {1, 1, 2, 0xfe, 3, 0, 4, 128}},
        {distinct128, lit128},
        {distinct129, lit129},
        {std::vector<uint8_t>(300, 6), {0x81, 6, 0x81, 6, 0xd5, 6, 128}},
        {{7, 8, 8, 9, 10, 10}, {0, 7, 0xff, 8, 0, 9, 0xff, 10, 128}},
    };
    for (const rle_case& c : cases) {
        // Three input bytes can need four: 7, 8, 8 becomes 0, 7, 0xff, 8. The rest of the buffer
        // leaves room for the end byte, and the filler exposes bytes counted but never written.
        std::vector<uint8_t> out(4 * c.in.size() / 3 + 2, 0xAA);
        const int n = rle_encode(out.data(), c.in.data(), int(c.in.size()));
        // The returned length leaves out the end byte, so one is added to compare with the
        // expected data.
        EXPECT_EQ(n + 1, int(c.out.size()));
        out.resize(size_t(n + 1));
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(PostScript, Ascii85Codes)
{
    // Four bytes become five base-85 digits, and four zero bytes become z. A short last group is
    // padded with zero bytes and still written as five characters: 01 becomes 01 00 00 00 and
    // gives !<<*". A short group of zeros is not shortened to z. Inputs with zero bytes are given
    // a length, or the string would stop at the first one.
    struct a85_case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "~>"},
        {std::string(4, '\0'), "z~>"},
        {"Man ", "9jqo^~>"},
        {std::string("\x01", 1), "!<<*\"~>"},
        {std::string("\0\0\0\0\0", 5), "z!!!!!~>"},
        {std::string("\0\x05\x80", 3), "!!RlQ~>"},
    };
    for (const a85_case& c : cases) {
        // Allows five characters for each started group of four bytes, two for the end mark and a
        // few to spare.
        std::vector<char> out(5 * (c.in.size() + 3) / 4 + 2 + 5);
        const int n = ascii85_encode(out.data(), reinterpret_cast<const uint8_t*>(c.in.data()), int(c.in.size()));
        // The returned length includes the ~> mark, and the string is built from that length
        // without relying on a terminating zero.
        EXPECT_EQ(std::string(out.data(), size_t(n)), c.out);
    }
}

// Pixel value 5 is run-length coded as 00 05 80, a literal block of one byte and the end byte,
// which in base 85 is !!RlQ. The warning does not stop the writer: the result is 0 and the text
// runs to its end.
TEST_F(PostScript, IndexedFormOfOnePixelWarnsAndIsComplete)
{
    capture cap;
    init_capture(cap, pseudo8, 1, 1);
    XPutPixel(&cap.image, 0, 0, 5);
    testing::internal::CaptureStderr();
    const std::string text = write(cap, forms[2]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: nrl too big (7), max: 2\n");
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(line_with(text, "~>"), "!!RlQ~>showpage grestore");
    EXPECT_EQ(text.substr(text.size() - 6), "%%EOF\n");
    const std::vector<std::string> l = lines(text);
    size_t i = 0;
    while (i < l.size() && l[i] != "[/Indexed /DeviceRGB ncolors 1 sub") i++;
    // The colour table takes 22 lines: 256 colours at six digits are 1536 digits, so 21 lines of
    // 72 leave 24 for the last. They are zeros because the lookup is still black.
    ASSERT_LT(i + 23, l.size());
    EXPECT_EQ(l[i + 1].size(), 73u);
    EXPECT_EQ(l[i + 22], "000000000000000000000000>");
    EXPECT_EQ(l[i + 23], "] setcolorspace");
}

TEST_F(PostScript, IndexedTextBreaksAfter68ThenEvery81CharactersAndHasNoZ)
{
    capture cap;
    init_capture(cap, pseudo8, 256, 4);
    // Each seventh column has index 0 and most neighbours differ, so the data spans several lines
    // with zero bytes among them.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 256; x++) XPutPixel(&cap.image, x, y, uint32_t(x % 7 == 0 ? 0 : (x * 31 + y) & 0xFF));
    const std::vector<std::string> l = lines(write(cap, forms[2]));
    size_t i = 0;
    while (i < l.size() && l[i] != "image") i++;
    ASSERT_LT(i + 3, l.size());
    EXPECT_EQ(l[i + 1].size(), 68u);
    EXPECT_EQ(l[i + 2].size(), 81u);
    // Stops at the line with showpage, which ends the data and is not itself checked.
    for (size_t k = i + 1; k < l.size() && l[k].find("showpage") == std::string::npos; k++)
        EXPECT_EQ(l[k].find('z'), std::string::npos);
}

// Ghostscript's view of every form: a 4 x 4 block picture, upright and turned.
TEST_F(PostScript, EveryFormRendersTheBlocksInsideItsBox)
{
    if (!run("gs --version > /dev/null 2>&1")) GTEST_SKIP() << "no ghostscript";
    std::string dir = testing::TempDir() + "qelm_ps_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    // Red rises with the block's column, green with its row, and blue falls by 12 a block, so the
    // 16 blocks all differ and a mirrored or turned picture cannot pass.
    auto colour = [](int b) { return std::vector<int>{(b % 4) * 70 + 20, (b / 4) * 70 + 20, 230 - b * 12}; };
    for (int b = 0; b < 16; b++) {
        const std::vector<int> c = colour(b);
        // Multiplying by 257 spreads an 8-bit level over the 16 bits of a lookup entry: 20 becomes
        // 0x1414, and 255 would become 65535.
        lookup_[size_t(b)] = {0, uint16_t(c[0] * 257), uint16_t(c[1] * 257), uint16_t(c[2] * 257), 0, 0};
    }
    for (const form_case& f : forms)
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (turned ? " landscape" : " portrait"));
            // The wider picture is the one the writer turns on the page.
            const int w = turned ? 64 : 48, h = turned ? 48 : 64;
            capture cap;
            init_capture(cap, *f.visual, w, h);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // Whole-number division maps a pixel to its block: at width 48 the columns are
                    // 12 pixels wide, so x = 13 is in column 1.
                    const int b = (y * 4 / h) * 4 + x * 4 / w;
                    const std::vector<int> c = colour(b);
                    // A true-colour pixel carries the colour itself, while an indexed one carries
                    // the block number, which the lookup turns into the same colour.
                    XPutPixel(&cap.image, x, y, f.visual->masks[0] ? uint32_t(c[0] << 16 | c[1] << 8 | c[2])
                                                                   : uint32_t(b));
                }
            const std::string text = write(cap, f);
            ASSERT_EQ(result_, 0);
            const std::string eps = dir + "/" + f.name + (turned ? "l" : "p") + ".eps";
            FILE* out = std::fopen(eps.c_str(), "w");
            std::fputs(text.c_str(), out);
            std::fclose(out);
            int box[4];
            // The space after the colon skips the header's (atend) line, so the numbers come from
            // the trailer. Each doubled percent sign in the format stands for one.
            ASSERT_EQ(std::sscanf(line_with(text, "%%BoundingBox: ").c_str(), "%%%%BoundingBox: %d %d %d %d",
                                  &box[0], &box[1], &box[2], &box[3]),
                      4);
            // At 72 dots an inch a pixel is one point, so a letter page is 612 x 792 pixels and
            // box coordinates can be used as pixel positions.
            ASSERT_TRUE(run("gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sPAPERSIZE=letter -sDEVICE=png16m -sOutputFile=" +
                            shell_quoted(eps + ".png") + " " + shell_quoted(eps)));
            const picture page = describe(eps + ".png");
            ASSERT_EQ(page.width(), 612);
            ASSERT_EQ(page.height(), 792);
            for (int b = 0; b < 16; b++) {
                // Block b's centre as a fraction of the picture's width and height.
                const double u = (b % 4 + 0.5) / 4, v = (b / 4 + 0.5) / 4;
                // Upright, u runs across the box and v down from its top, where PostScript counts
                // upwards. Turned, v runs across the box and u runs up from its bottom.
                const double px = turned ? box[0] + v * (box[2] - box[0]) : box[0] + u * (box[2] - box[0]);
                const double py = turned ? box[1] + u * (box[3] - box[1]) : box[3] - v * (box[3] - box[1]);
                // Image rows count from the top and points from the bottom, so the row is 791 less
                // the height in points.
                const std::vector<int> got = page.at(int(px), 792 - 1 - int(py));
                const std::vector<int> want = colour(b);
                for (int c = 0; c < 3; c++) EXPECT_NEAR(got[size_t(c)], want[size_t(c)], 2) << "block " << b;
            }
            // This box is measured from what ghostscript painted, so the checks below compare the
            // box the file claims with the real marks, allowing one point on each side.
            const std::string bbox = output_of("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " +
                                               shell_quoted(eps) + " 2>&1 | grep '^%%BoundingBox'");
            int drawn[4];
            ASSERT_EQ(std::sscanf(bbox.c_str(), "%%%%BoundingBox: %d %d %d %d", &drawn[0], &drawn[1], &drawn[2],
                                  &drawn[3]),
                      4)
                << bbox;
            EXPECT_GE(drawn[0], box[0] - 1);
            EXPECT_GE(drawn[1], box[1] - 1);
            EXPECT_LE(drawn[2], box[2] + 1);
            EXPECT_LE(drawn[3], box[3] + 1);
        }
    run("rm -rf " + shell_quoted(dir));
}

}  // namespace

// The label pixmaps on the server of $DISPLAY: their pixels, the rewriting of
// argument lists, and the dimmed copies for insensitive widgets.
#include "tests/ui/support/toolkit_shell.h"

#include <string>
#include <vector>

#include "core/display_settings.h"
#include "display/state.h"
#include "tests/ui/support/arg_lists.h"
#include "ui/support/label_keys.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/state.h"

namespace {

// Pixel values that fit every depth; the pixmaps hold them as given.
constexpr unsigned long ink = 1, peach = 2, papaya = 3;

// Draws the label pixmaps on the server and reads them back, comparing them pixel by pixel with
// the built-in pictures and with text the server draws itself. The fixture sets three small,
// distinct pixel values before the pixmaps are created, so ink and both backgrounds can be told
// apart in what comes back. Further tests hand argument lists to the substitution and compare them
// before and after, check the dimmed copies against the stipple pattern, and flatten compound
// strings to plain text.
class XLabelPixmaps : public xtest::toolkit_session {
protected:
    void SetUp() override
    {
        toolkit_session::SetUp();
        // A skipped session has no shell to create pixmaps with.
        if (IsSkipped()) return;
        // The colours must be in place before create_label_pixmaps, which draws with them.
        black_pixel = ink;
        peach_puff_pixel = peach;
        papaya_whip_pixel = papaya;
        create_label_pixmaps(shell);
    }
    // The width, height and depth of a drawable.
    std::vector<unsigned> geometry(Drawable drawable)
    {
        Window root;
        int x, y;
        unsigned w = 0, h = 0, border, pixmap_depth = 0;
        // On failure the result is empty, so a comparison with three expected numbers fails
        // instead of using unset values.
        if (!XGetGeometry(d, drawable, &root, &x, &y, &w, &h, &border, &pixmap_depth)) return {};
        return {w, h, pixmap_depth};
    }
    static XmString text(const char* s)
    {
        // This call turns newlines into separators, which the two-line label needs. The caller
        // frees the string.
        return XmStringCreateLtoR(const_cast<char*>(s), const_cast<char*>(XmSTRING_DEFAULT_CHARSET));
    }
};

// Tells whether a nominal pixel is ink. Rows start on a byte boundary and the least significant
// bit is leftmost: at width 10, pixel x 9 of row 1 is bit 1 of byte 1 * 2 + 1 = 3.
bool nominal_ink(const label_bitmap& b, int x, int y)
{
    return (b.bits[y * ((b.width + 7) / 8) + x / 8] >> (x % 8)) & 1;
}

TEST_F(XLabelPixmaps, EveryPictureMagnifiedThreeTimes)
{
    std::vector<Pixmap> seen;
    for (const label_bitmap& b : label_bitmaps) {
        Pixmap p = label_pixmap(b.key);
        ASSERT_NE(p, 0u) << b.key;
        EXPECT_EQ(geometry(p), (std::vector<unsigned>{unsigned(b.width) * 3, unsigned(b.height) * 3, unsigned(depth)}))
            << b.key;
        // Two keys sharing one pixmap would show the same picture for different labels.
        for (Pixmap q : seen) ASSERT_NE(p, q) << b.key;
        seen.push_back(p);
    }
    EXPECT_EQ(label_pixmap("XSpline"), 0u);
}

TEST_F(XLabelPixmaps, InkOnTheButtonOrLabelBackground)
{
    // XApply is a push button and expects peach behind its ink; XApply_to is a plain label and
    // expects papaya.
    for (const char* key : {"XApply", "XApply_to", "XpushButton", "XW"}) {
        const label_bitmap& b = label_bitmaps[label_key_index(key)];
        const unsigned long background = is_push_button_label(key) ? peach : papaya;
        std::vector<unsigned long> px = read_back(label_pixmap(key), 0, 0, b.width * 3, b.height * 3);
        // Wrong pixels are counted, so a bad picture gives one failure and not thousands.
        int wrong = 0;
        for (int y = 0; y < b.height * 3; y++)
            for (int x = 0; x < b.width * 3; x++)
                wrong += px[size_t(y) * b.width * 3 + x] != (nominal_ink(b, x / 3, y / 3) ? ink : background);
        EXPECT_EQ(wrong, 0) << key;
    }
}

// The ink of a text drawn by the server in the 13-pixel fixed font the pictures
// are made from, one flag per nominal pixel, rows from the top of the cell.
std::vector<bool> server_text_ink(Display* d, XFontStruct* font, const std::string& text, int width, int height)
{
    Window root = DefaultRootWindow(d);
    Pixmap bitmap = XCreatePixmap(d, root, unsigned(width), unsigned(height), 1);
    XGCValues values;
    values.foreground = 0;
    values.font = font->fid;
    GC gc = XCreateGC(d, bitmap, GCForeground | GCFont, &values);
    // A new pixmap has undefined contents, so it is cleared with the foreground 0 before the text
    // is drawn with 1.
    XFillRectangle(d, bitmap, gc, 0, 0, unsigned(width), unsigned(height));
    XSetForeground(d, gc, 1);
    // The text is placed by its baseline; putting that at the font's ascent brings the top of the
    // cell to row 0.
    XDrawString(d, bitmap, gc, 0, font->ascent, text.c_str(), int(text.size()));
    XImage* image = XGetImage(d, bitmap, 0, 0, unsigned(width), unsigned(height), 1, XYPixmap);
    std::vector<bool> inked(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) inked[size_t(y) * width + x] = XGetPixel(image, x, y) != 0;
    XDestroyImage(image);
    XFreeGC(d, gc);
    XFreePixmap(d, bitmap);
    return inked;
}

// Every text picture, as the server shows it, is its text in the font: each
// nominal pixel a 3-by-3 block of ink or background, so every letter keeps the
// strokes and gaps the font gives it.
TEST_F(XLabelPixmaps, EveryTextPictureIsItsTextDrawnInTheFont)
{
    XFontStruct* font = XLoadQueryFont(d, "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1");
    ASSERT_NE(font, nullptr) << "the 6x13 font of xfonts-base";
    ASSERT_EQ(font->ascent + font->descent, 13);
    int texts = 0;
    for (const label_bitmap& b : label_bitmaps) {
        if (b.height != 13) continue;  // the six 19-pixel picture buttons are symbols
        texts++;
        const std::string text = b.text;
        // The picture must be exactly as wide as the text advances, or the two grids would not
        // line up. With cells of 6 pixels, "Apply" is 30 wide and 90 after magnification.
        ASSERT_EQ(XTextWidth(font, text.c_str(), int(text.size())), b.width) << b.key;
        std::vector<bool> expected = server_text_ink(d, font, text, b.width, b.height);
        std::vector<unsigned long> px = read_back(label_pixmap(b.key), 0, 0, b.width * 3, b.height * 3);
        const unsigned long background = is_push_button_label(b.key) ? peach : papaya;
        // The ink is counted too, because a blank picture would agree with a font that drew
        // nothing. Texts made of spaces alone are exempt from that check.
        int wrong = 0, ink_pixels = 0;
        for (int y = 0; y < b.height * 3; y++)
            for (int x = 0; x < b.width * 3; x++) {
                bool inked = expected[size_t(y / 3) * b.width + x / 3];
                ink_pixels += inked;
                wrong += px[size_t(y) * b.width * 3 + x] != (inked ? ink : background);
            }
        EXPECT_EQ(wrong, 0) << b.key << " \"" << text << "\"";
        if (text.find_first_not_of(' ') != std::string::npos) {
            EXPECT_GT(ink_pixels, 0) << b.key;
        }
    }
    // Shows that the height test above skipped six pictures and no more.
    EXPECT_EQ(texts, label_key_count - 6);
    XFreeFont(d, font);
}

using namespace arg_lists;

TEST_F(XLabelPixmaps, SubstitutionRewritesOnlyLabelsWithPictures)
{
    // Just a number to recognise in the list afterwards; there is no font list behind it.
    const XtArgVal font = 99;
    const auto pm = [](const char* key) { return static_cast<XtArgVal>(label_pixmap(key)); };
    XmString apply = text("Apply"), spline = text("Spline"), two_lines = text("Fix\nContrast"), max = text("Max:");
    const auto value = [](XmString s) { return reinterpret_cast<XtArgVal>(s); };
    // The list keeps its length, since entries are renamed where they stand. The font list is of
    // no use to a picture, so its entry becomes the label type, even when it comes before the
    // label, as in the second case. Without a font list, as with "Max:", the label alone changes.
    // A text without a picture, such as "Spline", leaves the list as it was.
    const struct {
        std::vector<named_value> before, after;
    } cases[] = {
        {{{XmNlabelString, value(apply)}, {XmNfontList, font}, {"QELM_SPACE", 0}},
         {{XmNlabelPixmap, pm("XApply")}, {XmNlabelType, XmPIXMAP}, {"QELM_SPACE", 0}}},  // no dimmed picture
        {{{XmNfontList, font}, {XmNwidth, 30}, {XmNlabelString, value(two_lines)}},
         {{XmNlabelType, XmPIXMAP}, {XmNwidth, 30}, {XmNlabelPixmap, pm("XFix_Contrast")}}},
        {{{XmNlabelString, value(max)}}, {{XmNlabelPixmap, pm("XMaxV")}}},
        {{{XmNlabelString, value(spline)}, {XmNfontList, font}, {"QELM_SPACE", 0}},
         {{XmNlabelString, value(spline)}, {XmNfontList, font}, {"QELM_SPACE", 0}}},
        {{{XmNfontList, font}, {XmNwidth, 30}}, {{XmNfontList, font}, {XmNwidth, 30}}},
    };
    for (const auto& c : cases) {
        std::vector<Arg> args;
        // The name points into the case's own string, which outlives args.
        for (const named_value& v : c.before) args.push_back({const_cast<char*>(v.name.c_str()), v.value});
        substitute_label_pixmap(args.data(), int(args.size()));
        EXPECT_EQ(listed(args.data(), int(args.size())), c.after) << c.before[0].name;
    }
    EXPECT_NE(pm("XMaxV"), pm("XMax"));

    Arg none[] = {{const_cast<char*>(XmNlabelString), value(apply)}};
    substitute_label_pixmap(none, 0);  // an empty count looks at nothing
    EXPECT_STREQ(none[0].name, XmNlabelString);
    label_pixmap_mode = 0;  // labels as text: nothing rewritten
    apply_label_pixmaps(none, 1);
    EXPECT_STREQ(none[0].name, XmNlabelString);
    label_pixmap_mode = 1;
    // The same list that mode 0 left alone is now rewritten, so the mode alone makes the
    // difference.
    apply_label_pixmaps(none, 1);
    EXPECT_STREQ(none[0].name, XmNlabelPixmap);
    for (XmString s : {apply, spline, two_lines, max}) XmStringFree(s);
}

TEST_F(XLabelPixmaps, InsensitivePictureOfTheKeysThatHaveOne)
{
    // The trailing space matters: it becomes the underscore of the key X1_.
    XmString one = text("1 ");
    Arg args[] = {{const_cast<char*>(XmNlabelString), reinterpret_cast<XtArgVal>(one)},
                  {const_cast<char*>("QELM_SPACE"), 0}};
    substitute_label_pixmap(args, 2);
    // The string can go now, as its entry holds the pixmap instead.
    XmStringFree(one);
    EXPECT_STREQ(args[0].name, XmNlabelPixmap);
    EXPECT_STREQ(args[1].name, XmNlabelInsensitivePixmap);
    Pixmap picture = label_pixmap("X1_"), dimmed = static_cast<Pixmap>(args[1].value);
    EXPECT_EQ(geometry(dimmed), geometry(picture));
    if (depth == 8)
        EXPECT_EQ(dimmed, picture);
    else
        EXPECT_NE(dimmed, picture);
}

TEST_F(XLabelPixmaps, DimmedCopyIsStippledInPapayaWhip)
{
    EXPECT_EQ(make_insensitive_pixmap(None), 0u);
    EXPECT_EQ(make_insensitive_pixmap(XmUNSPECIFIED_PIXMAP), 0u);
    Window root = RootWindow(d, screen_number);
    int count = 0;
    // Creating a pixmap of a depth the screen lacks is an X error, so the depths are looked up
    // first.
    int* depths = XListDepths(d, screen_number, &count);
    bool has8 = false;
    for (int i = 0; i < count; i++) has8 |= depths[i] == 8;
    XFree(depths);
    if (has8) {  // a picture 8 bits deep is its own dimmed picture
        Pixmap eight = XCreatePixmap(d, root, 6, 6, 8);
        EXPECT_EQ(make_insensitive_pixmap(eight), eight);
        XFreePixmap(d, eight);
    }
    // From here on the dimmed copy has to be a pixmap of its own, which it is not at depth 8.
    if (depth == 8) return;

    Pixmap picture = label_pixmap("XSource");
    std::vector<unsigned> size = geometry(picture);
    Pixmap dimmed = make_insensitive_pixmap(picture);
    ASSERT_NE(dimmed, picture);
    EXPECT_NE(make_insensitive_pixmap(picture), dimmed);  // a new copy every time
    // Asked for at depth 1 with foreground 1 and background 0, so a set pixel of the pattern reads
    // back as 1.
    Pixmap stipple = XmGetPixmapByDepth(XtScreen(shell), const_cast<char*>("50_foreground"), 1, 0, 1);
    std::vector<unsigned> stipple_size = geometry(stipple);
    ASSERT_EQ(stipple_size.size(), 3u);
    const int w = int(size[0]), h = int(size[1]), sw = int(stipple_size[0]), sh = int(stipple_size[1]);
    std::vector<unsigned long> before = read_back(picture, 0, 0, w, h), after = read_back(dimmed, 0, 0, w, h);
    std::vector<unsigned long> pattern = read_back(stipple, 0, 0, sw, sh);
    int wrong = 0, dimmed_pixels = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The pattern repeats from the picture's top left corner, hence the remainders.
            bool stippled = pattern[size_t(y % sh) * sw + x % sw] != 0;
            unsigned long expected = stippled ? papaya : before[size_t(y) * w + x];
            wrong += after[size_t(y) * w + x] != expected;
            dimmed_pixels += stippled;
        }
    EXPECT_EQ(wrong, 0);
    // The pattern covers exactly half. Six characters of 6 by 13 pixels make XSource 108 by 39
    // when magnified, so 2106 of 4212 pixels are papaya.
    EXPECT_EQ(dimmed_pixels * 2, w * h);
}

TEST_F(XLabelPixmaps, PlainTextOfCompoundStrings)
{
    char buffer[64] = "untouched";
    // The tab is a component of its own, built separately and joined between the two texts.
    XmString lines = text("a\nb"), tab = XmStringComponentCreate(XmSTRING_COMPONENT_TAB, 0, nullptr), c = text("c");
    XmString s = XmStringConcat(lines, tab);
    XmString full = XmStringConcat(s, c);
    label_text_of_xmstring(full, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "a\nb\tc");
    // Three bytes hold two characters and the terminating null, so the text is cut after the
    // separator.
    char small[3];
    label_text_of_xmstring(full, small, sizeof small);
    EXPECT_STREQ(small, "a\n");
    std::string kept = "kept";
    // A null string leaves the buffer as it was. The size passed is 5, counting the null after
    // "kept".
    label_text_of_xmstring(nullptr, &kept[0], kept.size() + 1);
    EXPECT_EQ(kept, "kept");
    // The three calls together leave a single warning.
    EXPECT_EQ(xtest::toolkit_warnings(), std::vector<std::string>{"Can't convert compound string."});
    for (XmString x : {lines, tab, c, s, full}) XmStringFree(x);
}

}  // namespace

// Geometry names, colour shortcuts, font replacement and the reading of
// converted values, without a display.
#include "ui/support/resource_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/state.h"

namespace {

// Runs each rule against tables of names or bytes and compares the answers exactly. The rules need
// neither widget nor server; the only state carried between calls is the warned-font list, built
// inside its own test, so the tests can run in any order.
TEST(ResourceRules, GeometryNamesAreScaledExactly)
{
    for (const char* name : {"borderWidth", "bottomOffset", "height", "highlightThickness", "indicatorSize",
                             "leftOffset", "margin", "marginBottom", "marginHeight", "marginLeft", "marginRight",
                             "marginTop", "marginWidth", "rightOffset", "scaleWidth", "shadowThickness", "spacing",
                             "topOffset", "width", "x", "y"}) {
        EXPECT_TRUE(is_geometry_resource(name)) << name;
        EXPECT_EQ(geometry_value(name, 17), 51) << name;
    }
    // Near misses: "Width" differs only in case and "xy" merely starts with a geometry name, so a
    // match must cover the whole name. Their values pass through unscaled, 17 staying 17.
    for (const char* name : {"Width", "labelPixmap", "labelType", "foreground", "depth", "colormap", "xy", ""}) {
        EXPECT_FALSE(is_geometry_resource(name)) << name;
        EXPECT_EQ(geometry_value(name, 17), 17) << name;
    }
    EXPECT_FALSE(is_geometry_resource(nullptr));
}

TEST(ResourceRules, EightColourNamesAnswerFromTheirPixels)
{
    const struct {
        const char* name;
        const unsigned long* pixel;
    } cases[] = {
        {"Black", &black_pixel},           {"White", &white_pixel},   {"#ff3232", &red_pixel},
        {"Peach Puff", &peach_puff_pixel}, {"Papaya Whip", &papaya_whip_pixel},
        {"Gray40", &gray40_pixel},         {"Gray65", &gray65_pixel}, {"#729fff", &select_pixel},
    };
    // Compares addresses, not pixel values, so two globals holding the same number still count as
    // different answers.
    for (const auto& c : cases) EXPECT_EQ(shortcut_pixel(c.name), c.pixel) << c.name;
    for (const char* other : {"peach puff", "black", "Gray 40", "#FF3232", "Red", ""})
        EXPECT_EQ(shortcut_pixel(other), nullptr) << other;
}

TEST(ResourceRules, MissingFontsAndTheirReplacementReport)
{
    // Only the foundry and family fields change; weight, slant and sizes carry over. The
    // typewriter family also begins with "lucida" but must not take this path.
    EXPECT_STREQ(replacement_font("-*-lucida-bold-r-*-*-*-120-75-75-*-*-iso8859-1"),
                 "-urw-urw bookman l-bold-r-*-*-*-120-75-75-*-*-iso8859-1");
    EXPECT_STREQ(replacement_font("-*-lucidatypewriter-medium-r-*-*-*-120-75-75-*-*-iso8859-1"), "fixed");

    warned_font_list list;
    EXPECT_TRUE(note_font_warning(list, "a"));
    EXPECT_FALSE(note_font_warning(list, "a"));
    const std::string long_name(300, 'f');  // long names are remembered whole
    EXPECT_TRUE(note_font_warning(list, long_name.c_str()));
    EXPECT_FALSE(note_font_warning(list, long_name.c_str()));
    // Shares its first 300 characters with a name already listed, so a comparison cut short would
    // wrongly call it known.
    EXPECT_TRUE(note_font_warning(list, (long_name + "g").c_str()));
    // The loop ends only because each name is new and adds an entry; a repeated name would not
    // grow the list.
    for (int i = 0; list.names.size() < warned_font_capacity; i++)
        note_font_warning(list, ("font" + std::to_string(i)).c_str());
    EXPECT_TRUE(note_font_warning(list, "beyond"));  // the list is full: reported every time
    EXPECT_TRUE(note_font_warning(list, "beyond"));
    EXPECT_FALSE(note_font_warning(list, "a"));
}

TEST(ResourceRules, ConvertedValuesReadByTheirOwnSize)
{
    const struct {
        unsigned size;
        unsigned char bytes[8];
        // Expected values take the lowest byte first and extend the sign for sizes 1, 2 and 4: fe
        // ff reads as 0xfffe, which is -2.
        long value;
    } cases[] = {
        {1, {0xff}, -1},
        {1, {0x7f}, 127},
        {2, {0xfe, 0xff}, -2},
        {4, {0x00, 0x00, 0x00, 0x80}, -2147483647L - 1},
        {8, {1, 2, 3, 4, 5, 6, 7, 0x80}, static_cast<long>(0x8007060504030201UL)},
        {3, {1, 2, 3}, 0x030201},
        {0, {}, 0},
    };
    for (const auto& c : cases) {
        // Exactly size bytes on the heap, so any read beyond them is caught by the sanitizer build.
        std::unique_ptr<unsigned char[]> value(new unsigned char[c.size ? c.size : 1]);
        // For size 0 nothing is copied and the one allocated byte stays unset, so the result 0
        // must come without reading it.
        std::copy(c.bytes, c.bytes + c.size, value.get());
        EXPECT_EQ(read_converted_value(value.get(), c.size), c.value) << c.size;
    }
}

}  // namespace

// Label keys, the built-in pictures' table and the magnification of a
// picture into bitmap data, without a display.
#include "ui/support/label_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The keys every window builder relies on.
const char* const required_keys[] = {
    "X100Z", "X16", "X1_", "X25Z", "X2XTheta", "X2_", "X32", "X3XD", "X4_", "X50Z", "X64", "X8_", "XAll_Slabs",
    "XAnchor1", "XApply", "XApply_to", "XAuto", "XAuto_", "XAutomatic_Peak_Search", "XAverageV", "XAvg_",
    "XAvoid_Zero_PixelsV", "XBackground", "XBackgroundWWW", "XBackground_Calculation", "XBackground_File",
    "XBeam_Center", "XBox_SizeV", "XCenter_of_MassV", "XClose", "XColormap", "XDirectoryV", "XDisplay",
    "XDisplayed", "XDistanceV", "XDivide", "XDots", "XEdit", "XExitWWW", "XFast_Peak_SearchV", "XFile", "XFileV",
    "XFilesV", "XFind_Peaks", "XFix", "XFix_Contrast", "XFix_Contrast_", "XFormat", "XGray", "XHV", "XHeat",
    "XHelp", "XHistogram", "XHorizW", "XIgnore_Ice_RingsV", "XImage", "XImage_HeaderWWW", "XInterpolationV",
    "XInvert", "XKV", "XLV", "XLine", "XLinear", "XList", "XLoad", "XLoadWWW", "XLocal", "XMagnification",
    "XMagnify", "XManual_Peak_Picking", "XMax", "XMaxV", "XMaxW_R_of_SpotsV", "XMinV", "XMinW_I_SigmaV",
    "XMinW_Spot_SpacingV", "XNone", "XNumber_of_ColorsV", "XOff", "XOn__", "XOriginal", "XOver_SamplingV",
    "XPatternV", "XPixel", "XPixel_SizeV", "XPixels", "XPlot_ModeV", "XPlot_TypeV", "XPredictionsWWW",
    "XPropertiesWWW", "XQelm", "XRadial", "XRainbow", "XResolution_RingsV", "XSMoving_AverageT",
    "XSSymmetry_about_Beam_CenterT", "XS_A_T", "XS_deg_T", "XS_mm_T", "XSaveWWW", "XScale", "XSettingsWWW",
    "XShow_Pixels_Q", "XShow_Pixels_U", "XShow_Predictions", "XSlabV", "XSlab_CombineV", "XSlab_ThicknessV",
    "XSlabs", "XSlabsV", "XSmall_Spots", "XSort_Alphabetically", "XSort_by_Time", "XSource", "XSpot_Info",
    "XStatisticsWWW", "XStdW_DeviationV", "XStrideV", "XSubtract", "XSum_", "XThickV", "XThicknessV", "XValues",
    "XVertW", "XView", "XW", "XWavelengthV", "XWeak_Data", "XWindow", "XX", "XXV", "XYSlabs", "XYV", "XZ",
    "X_Add_Peaks", "X_Ascii", "X_Binary", "X_Calculate", "X_File", "X_Image", "X_Jpeg", "X_Line", "X_Magnify",
    "X_Postscript", "X_Remove_Peaks", "X_Spot_Info", "X_Tiff", "X__Background", "X__Control", "X__Histogram",
    "X__Image_Header", "X__Line", "X__Load", "X__Magnify", "X__Predictions", "X__Properties", "X__Qelm",
    "X__Save", "X__Settings", "X__Statistics", "Xmm", "Xmovie_pushButton", "Xmovie_reverse_pushButton",
    "Xpixels", "XpushButton", "XpushButton1", "XpushButton3", "XpushButton4",
};

// Checks the chain from a label's text to its key, from the key to a picture in the built-in
// table, and from the picture to magnified bitmap data. The table is tied to the key rule by
// computing each key again from the picture's text, and to the window builders by comparing its
// keys with the required list. A picture added to the table therefore needs its key in that list
// too, and in this one if it is 19 pixels high instead of 13.
const char* const tall_keys[] = {"Xmovie_pushButton", "Xmovie_reverse_pushButton", "XpushButton",
                                 "XpushButton1",      "XpushButton3",              "XpushButton4"};

// Returns a std::string built from the local buffer, so the key outlives the call and compares by
// content.
std::string key_of(const char* text)
{
    char key[label_key_size];
    label_key_of_text(text, key);
    return key;
}

TEST(LabelKeys, KeyRule)
{
    // The key is X followed by the text, with characters that cannot stand in a name replaced one
    // for one. "Std. Deviation:" turns its point into W, its space into _ and its colon into V.
    // Space, newline, tab and slash all become _, so texts differing just in these share a key,
    // while "Auto" and "Auto " do not.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"2-Theta", "X2XTheta"},       {"Load...", "XLoadWWW"},        {"( deg )", "XS_deg_T"},
        {"100%", "X100Z"},             {"Std. Deviation:", "XStdW_DeviationV"}, {"  Control", "X__Control"},
        {"Max:", "XMaxV"},             {"Max", "XMax"},                {"Auto", "XAuto"},
        {"Auto ", "XAuto_"},           {"Fix\nContrast", "XFix_Contrast"}, {"a/b\tc#d", "Xa_b_cRd"},
        {"Show Pixels <", "XShow_Pixels_Q"}, {"Show Pixels >", "XShow_Pixels_U"}, {"+Slabs", "XYSlabs"},
        {"", "X"},
    };
    for (const auto& c : cases) EXPECT_EQ(key_of(c.text), c.key) << c.text;
    // Here the leading X is already in the array. The replacement keeps the length, so the
    // rewritten key fits where it stood.
    char in_place[] = "X(a+b)";
    make_label_key(in_place);
    EXPECT_STREQ(in_place, "XSaYbT");
}

TEST(LabelKeys, LongTextsAreCutToTheKeyBuffer)
{
    const std::string text(400, 'a');
    std::string key = key_of(text.c_str());
    EXPECT_EQ(key.size(), size_t(label_key_size - 1));
    // X, label_key_size - 2 letters and the terminating null fill the buffer exactly.
    EXPECT_EQ(key, "X" + std::string(label_key_size - 2, 'a'));
}

TEST(LabelKeys, EveryRequiredKeyHasOnePictureOfItsText)
{
    std::set<std::string> table_keys;
    for (const label_bitmap& b : label_bitmaps) {
        // insert reports false in second when the key was already there, which reveals a
        // duplicate.
        EXPECT_TRUE(table_keys.insert(b.key).second) << "twice: " << b.key;
        EXPECT_EQ(key_of(b.text), b.key) << b.text;
    }
    std::set<std::string> required(std::begin(required_keys), std::end(required_keys));
    // Equality of the sets works both ways: a required key without a picture fails, and so does a
    // picture that is not required.
    EXPECT_EQ(table_keys, required);
    for (const char* k : required_keys) EXPECT_STREQ(label_bitmaps[label_key_index(k)].key, k);
    EXPECT_EQ(label_key_index("XSpline"), -1);
    EXPECT_EQ(label_key_index("xapply"), -1);  // case matters
    EXPECT_EQ(label_key_index(nullptr), -1);
}

TEST(LabelKeys, PictureSizes)
{
    std::set<std::string> tall(std::begin(tall_keys), std::end(tall_keys));
    for (const label_bitmap& b : label_bitmaps) {
        EXPECT_EQ(b.height, tall.count(b.key) ? 19 : 13) << b.key;
        // With a magnification of 3 these bounds admit nominal widths from 3 to 220 pixels.
        EXPECT_GE(b.width * label_magnification, 9) << b.key;
        EXPECT_LE(b.width * label_magnification, 660) << b.key;
        bool inked = false;
        // Rows are padded to whole bytes, so a picture 10 pixels wide takes 2 bytes a row.
        for (int i = 0; i < b.height * ((b.width + 7) / 8); i++) inked |= b.bits[i] != 0;
        EXPECT_TRUE(inked) << b.key;
    }
}

TEST(LabelKeys, BackgroundAndInsensitiveListsNameRealKeys)
{
    for (const char* k : {"XApply", "XLoadWWW", "X__Control", "Xmovie_pushButton", "XpushButton4", "XClose"})
        EXPECT_TRUE(is_push_button_label(k)) << k;
    // XApply_to begins like the push button key XApply but is not one, so the whole key has to
    // match. A key absent from the table is answered with false.
    for (const char* k : {"XApply_to", "XAuto", "X1_", "XMaxV", "Xnothing"}) EXPECT_FALSE(is_push_button_label(k)) << k;
    for (const char* k : {"X1_", "X64", "XSource", "X_Binary", "XYSlabs", "XSSymmetry_about_Beam_CenterT"})
        EXPECT_TRUE(has_insensitive_picture(k)) << k;
    for (const char* k : {"XApply", "X100Z", "XSlab_ThicknessV"}) EXPECT_FALSE(has_insensitive_picture(k)) << k;
    // The totals are counted over the table, so putting another of its keys on either list means
    // changing the number expected below.
    int push = 0, insensitive = 0;
    for (const label_bitmap& b : label_bitmaps) {
        push += is_push_button_label(b.key);
        insensitive += has_insensitive_picture(b.key);
    }
    EXPECT_EQ(push, 40);  // every listed key exists in the table
    EXPECT_EQ(insensitive, 26);
}

TEST(LabelKeys, MagnifiedBitsAreThreeByThreeBlocksWithInkZero)
{
    // 10 x 2 nominal: row 0 inks columns 0 and 9, row 1 column 4.
    const unsigned char nominal[] = {0x01, 0x02, 0x10, 0x00};
    const label_bitmap picture{"Xt", "t", 10, 2, nominal};
    std::vector<unsigned char> bits = magnified_label_bits(picture);
    // 10 nominal columns become 30 pixels, which need 4 bytes with 2 bits of padding; 2 rows
    // become 6, so the data has 24 bytes.
    const int width = 30, row_bytes = 4;
    ASSERT_EQ(bits.size(), size_t(row_bytes * 6));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < width; x++) {
            // Column 0 covers x 0 to 2, column 9 covers 27 to 29 and column 4 covers 12 to 14.
            bool ink = (y < 3) ? (x < 3 || x >= 27) : (x >= 12 && x < 15);
            bool bit = (bits[y * row_bytes + x / 8] >> (x % 8)) & 1;
            EXPECT_EQ(bit, !ink) << x << "," << y;
        }
    invert_bits(bits);
    EXPECT_EQ(bits[0], 0x07);  // ink of columns 0..2 now 1, least significant bit first
    // x 27 to 29 are bits 3 to 5 of the fourth byte, 8 + 16 + 32 = 0x38. The padding bits 30 and
    // 31 must be 0 after the inversion as well.
    EXPECT_EQ(bits[3], 0x38);  // columns 27..29
}

}  // namespace

/*
 * Checks, through tables of cases, what a window title, a save name, a prediction file name and a
 * beam centre become as images change. Each test walks its table and passes every row to one
 * function. For the two file-name functions a null in the last column means that no name is to be
 * had, and the returned bool must say so.
 */
#include "core/load_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadRules, WindowTitle)
{
    // The first slab counts from 0 but is shown from 1: first 9 with thickness 5 reads [10-14].
    // Frame and slab parts appear for counts above 1.
    struct Case { int frames, slabs, first, thickness; const char* title; };
    const Case cases[] = {
        {0, 1, 0, 1, "Qelm - p"},
        {1, 1, 0, 1, "Qelm - p"},
        {3, 1, 0, 1, "Qelm - p (3)"},
        {1, 100, 9, 1, "Qelm - p (10/100)"},
        {3, 100, 9, 5, "Qelm - p (3) ( [10-14]/100)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image_window_title("p", c.frames, c.slabs, c.first, c.thickness), c.title) << c.title;
}

TEST(LoadRules, SaveNameFollowsTheImage)
{
    struct Case { const char* field; const char* previous; const char* next; const char* want; };
    const Case cases[] = {
        {"image_001.tif", "d/image_001.img", "d/image_002.img", "image_002.tif"},
        {"file.ps", "d/image_001.img", "d/image_002.img.gz", "image_002.ps"},
        {"image_001", "image_001.img", "image_002.img", "image_002"},
        {"image_001.x.tif", "/a/image_001.img", "/b/scan_7.cbf", "scan_7.x.tif"},
        {"notes.txt", "d/image_001.img", "d/image_002.img", nullptr},  // the user's own name stays
        {"image_001.tif", "", "d/image_002.img", nullptr},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refusal leaves the output alone.
        std::string out = "untouched";
        bool changed = follow_save_name(c.field, c.previous, c.next, out);
        EXPECT_EQ(changed, c.want != nullptr) << c.field;
        EXPECT_EQ(out, c.want ? c.want : "untouched") << c.field;
    }
}

TEST(LoadRules, NextPredictionFile)
{
    struct Case { const char* previous; const char* prediction; const char* next; const char* want; };
    const Case cases[] = {
        {"img/image_001.img", "dir/image_001.x", "img/image_002.img", "dir/image_002.x"},
        {"image_001.img.gz", "image_001.qel", "image_002.img.gz", "image_002.qel"},
        {"", "dir/image_001.x", "image_002.img", nullptr},               // no previous image
        {"image_001.x", "image_001.x", "image_002.img", nullptr},        // the previous "image" was predictions
        {"image_001.x.bz2", "image_001.x", "image_002.img", nullptr},
        {"image_001.qel", "image_001.x", "image_002.img", nullptr},
        {"image_001.img", "other_001.x", "image_002.img", nullptr},      // another series' predictions
        {"image_001.img", "", "image_002.img", nullptr},
        {"d/.img", "p/.x", "d/b.img", nullptr},                          // no base to follow
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        bool found = next_prediction_name(c.previous, c.prediction, c.next, out);
        EXPECT_EQ(found, c.want != nullptr) << c.previous << " " << c.prediction;
        // On a refusal the content of out is not checked here, unlike in the save-name test.
        if (c.want) {
            EXPECT_EQ(out, c.want);
        }
    }
    // A result that would not fit a file-name buffer gives none.
    std::string out;
    // The result would have 1005 characters of folder, 600 of base and 2 of extension, 1607 in
    // all.
    std::string long_base(600, 'b');
    EXPECT_FALSE(next_prediction_name("a.img", ("a/a/" + std::string(1000, 'x') + "/a.x").c_str(),
                                      (long_base + ".img").c_str(), out));
}

TEST(LoadRules, BeamCentreFollowsRotationAndFlips)
{
    // Positions are pixel indices from 0, so a mirrored one is size - 1 - position. Turning by 90
    // gives x = 50 - 1 - 20 = 29 and y = 10; flips 3 then mirrors both, giving 20 and 89. The 45
    // degree row expects no change.
    struct Case { int angle, flips, w, h; double x, y; };
    // The centre (10, 20) of a 100 x 50 image; w, h the size after the rotation.
    const Case cases[] = {
        {0, 0, 100, 50, 10, 20},   {90, 0, 50, 100, 29, 10},  {-90, 0, 50, 100, 20, 89},
        {180, 0, 100, 50, 89, 29}, {-180, 0, 100, 50, 89, 29}, {0, 1, 100, 50, 10, 29},
        {0, 2, 100, 50, 89, 20},   {90, 3, 50, 100, 20, 89},   {45, 0, 100, 50, 10, 20},
    };
    for (const Case& c : cases) {
        double x = 10, y = 20;
        move_beam_center(x, y, c.w, c.h, c.angle, c.flips);
        // Exact comparison is fine because the expected values are whole numbers.
        EXPECT_EQ(x, c.x) << c.angle << "/" << c.flips;
        EXPECT_EQ(y, c.y) << c.angle << "/" << c.flips;
    }
}

}  // namespace

// The Save window in the real viewer: File > "Save..." shows it, the format
// toggles rename the file, and Apply writes what the image window shows
// (TIFF pixel-equal to the window, PostScript through ghostscript, JPEG
// within quantisation) and the values (Ascii, Binary SMV, read by fabio). A
// save that cannot be completed leaves the earlier file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/display_settings.h"
#include "tests/output/picture_support.h"
#include "tests/ui/viewer_window.h"
#include "ui/save/save_apply.h"

namespace {
using namespace xviewer;

// Where the controls sit in the Save window and the Control window.
constexpr int format_x = 736, format_y0 = 496, toggle_step = 72;  // Ascii row; then Binary, Postscript, Tiff, Jpeg
constexpr int source_x = 286, magnify_y = 568, line_y = 640;
constexpr int apply_x = 322, apply_y = 954;
constexpr int file_menu_x = 37, menu_bar_y = 38;

void xdo(const std::string& window, const std::string& what)
{
    std::system(("xdotool mousemove --window " + window + " " + what + " >/dev/null 2>&1").c_str());
}
// Raised first: a capture of the image window raises that above the others.
void click(const std::string& window, int x, int y)
{
    std::system(("xdotool windowraise " + window + " >/dev/null 2>&1").c_str());
    xdo(window, std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool viewable(const std::string& window)
{
    return command_output("xwininfo -id " + window).find("IsViewable") != std::string::npos;
}

bool file_exists(const std::string& path, double seconds)
{
    struct stat st;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);;
         std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        if (stat(path.c_str(), &st) == 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

// Colours within tolerance of each other in every channel.
bool close(const unsigned char* a, const unsigned char* b, int tolerance)
{
    for (int k = 0; k < 3; k++)
        if (std::abs(int(a[k]) - int(b[k])) > tolerance) return false;
    return true;
}

// How far ImageMagick's reading of an xwd may lie from the writers' colours:
// nothing at 8 and 24 bits; 16-bit channels are widened to 8 bits by other rounding.
int capture_tolerance()
{
    return command_output("xdpyinfo | grep 'depth of root window'").find(" 16 ") != std::string::npos ? 4 : 0;
}

// Where the picture rgb (width x height) lies in the window capture c; false when nowhere.
bool find_picture(const capture& c, const std::vector<unsigned char>& rgb, int width, int height, int tolerance,
                  int* ox, int* oy)
{
    for (int y = 0; y + height <= c.height; y++)
        for (int x = 0; x + width <= c.width; x++) {
            bool same = true;
            for (int j = 0; same && j < height; j += (j + 1 < height ? std::max(1, height / 7) : 1))
                for (int i = 0; same && i < width; i++)
                    same = close(c.at(x + i, y + j), &rgb[3 * (size_t(j) * width + i)], tolerance);
            if (same) {
                *ox = x, *oy = y;
                return true;
            }
        }
    return false;
}

class XSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        dir = qelm_run::run_stem("save");
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir + "/in").c_str(), 0755), 0);
        image = dir + "/in/sample.img";
        ASSERT_TRUE(picture_test::run("/usr/bin/python3 " + std::string(QELM_SOURCE_DIR) +
                                      "/tests/fixtures/save_fixtures.py smv " + shell_word(image)));
    }
    void TearDown() override
    {
        v.run.stop();
        if (!dir.empty()) picture_test::run("rm -rf " + shell_word(dir));
    }
    // Starts the viewer in dir (the Save window's Directory) with extra
    // options, and opens the Save window from the Control window's File menu.
    void start(const std::vector<std::string>& options, const std::string& limit = "")
    {
        std::vector<std::string> args = {"-no_default_win_pos"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(image);
        ASSERT_TRUE(start_viewer(v, args, "^Qelm - .*sample.img$", "--chdir=" + shell_word(dir) + " " + limit));
        ASSERT_TRUE(wait_for_err(v.run, "Scale factor: ", 1, start_seconds)) << v.run.err();
        control = find_window("^Qelm Control$");
        save = find_window("^Qelm Save$");
        ASSERT_FALSE(control.empty());
        ASSERT_FALSE(save.empty());
        for (int attempt = 0; attempt < 4 && !viewable(save); attempt++) {
            std::system(("xdotool windowfocus " + control + " >/dev/null 2>&1").c_str());
            click(control, file_menu_x, menu_bar_y);
            std::system("xdotool key Down Return >/dev/null 2>&1");
            for (int i = 0; i < 100 && !viewable(save); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!viewable(save)) std::system("xdotool key Escape Escape >/dev/null 2>&1");
        }
        ASSERT_TRUE(viewable(save)) << v.run.err();
    }
    // Ascii of the sample into files of at most 4 KiB (the image's values do
    // not fit), the limit set by shell text before the viewer starts: the
    // failed write is reported, the earlier file stays, no temporary file is
    // left and the viewer goes on.
    void failed_save_keeps_the_earlier_file(const std::string& limit_shell)
    {
        const std::string earlier = "earlier contents\n";
        {
            FILE* f = std::fopen((dir + "/sample.asc").c_str(), "w");
            std::fputs(earlier.c_str(), f);
            std::fclose(f);
        }
        start({}, "sh -c " + shell_word(limit_shell + "ulimit -f 8; exec \"$0\" \"$@\""));
        click(save, format_x, format_y0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        click(save, apply_x, apply_y);
        ASSERT_TRUE(wait_for_err(v.run, "qelm: error writing output file ", 1, picture_seconds)) << v.run.err();
        EXPECT_NE(v.run.err().find("/sample.asc\n"), std::string::npos) << v.run.err();
        EXPECT_EQ(picture_test::output_of("cat " + shell_word(dir + "/sample.asc")), earlier);
        EXPECT_EQ(picture_test::entries_with(dir, ".sample.asc"), "");
        EXPECT_EQ(v.run.exit_status(0.5), -1000) << "the viewer ended";
    }
    // Chooses format (0 Ascii .. 4 Jpeg), presses Apply and waits for name in dir.
    testing::AssertionResult apply(int format, const std::string& name)
    {
        click(save, format_x, format_y0 + format * toggle_step);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        click(save, apply_x, apply_y);
        if (file_exists(dir + "/" + name, picture_seconds)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << name << " was not written; stderr:\n" << v.run.err();
    }
    std::string check(const std::string& kind, const std::string& file)
    {
        return picture_test::output_of("/usr/bin/python3 " + std::string(QELM_SOURCE_DIR) +
                                       "/tests/fixtures/save_fixtures.py " + kind + " " + shell_word(image) + " " +
                                       shell_word(dir + "/" + file) + " 2>&1; echo status $?");
    }

    viewer v;
    std::string dir, image, control, save;
};

// The window's picture of the image: the TIFF capture, found in an xwd of the window.
struct shown_picture {
    picture_test::picture tiff;
    int ox = 0, oy = 0;
};

TEST_F(XSave, ApplyWritesEveryFormatOfTheImage)
{
    for (const bool level1 : {false, true}) {
        SCOPED_TRACE(level1 ? "-level1" : "level 2");
        start(level1 ? std::vector<std::string>{"-level1"} : std::vector<std::string>{});
        ASSERT_TRUE(apply(3, "sample.tif"));
        shown_picture shown;
        shown.tiff = picture_test::describe(dir + "/sample.tif");
        const int w = shown.tiff.width(), h = shown.tiff.height();
        ASSERT_GT(w, 200);
        const capture window = capture_window(v.window);
        const int tolerance = capture_tolerance();
        ASSERT_TRUE(find_picture(window, shown.tiff.rgb, w, h, tolerance, &shown.ox, &shown.oy))
            << "the TIFF is not the displayed picture; " << save_png(window, test_file_name());
        int differing = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                differing += !close(window.at(shown.ox + x, shown.oy + y), &shown.tiff.rgb[3 * (size_t(y) * w + x)],
                                    tolerance);
        EXPECT_EQ(differing, 0);

        // PostScript through ghostscript, compared at the block centres.
        ASSERT_TRUE(apply(2, "sample.ps"));
        const std::string eps = dir + "/sample.ps";
        ASSERT_TRUE(picture_test::run("gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sPAPERSIZE=letter -sDEVICE=png16m "
                                      "-sOutputFile=" + shell_word(eps + ".png") + " " + shell_word(eps)));
        const std::string text = picture_test::output_of("cat " + shell_word(eps));
        int box[4] = {0, 0, 0, 0};
        const size_t at = text.rfind("%%BoundingBox: ");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(text.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &box[0], &box[1], &box[2], &box[3]), 4);
        const picture_test::picture page = picture_test::describe(eps + ".png");
        for (int b = 0; b < 16; b++) {
            const double u = (b % 4 + 0.5) / 4, t = (b / 4 + 0.5) / 4;
            const std::vector<int> want = shown.tiff.at(int(u * w), int(t * h));
            const std::vector<int> got = page.at(int(box[0] + u * (box[2] - box[0])),
                                                 791 - int(box[3] - t * (box[3] - box[1])));
            for (int c = 0; c < 3; c++) EXPECT_NEAR(got[size_t(c)], want[size_t(c)], 2) << "block " << b;
        }

        // JPEG within quantisation of the same picture.
        ASSERT_TRUE(apply(4, "sample.jpg"));
        const picture_test::picture jpeg = picture_test::describe(dir + "/sample.jpg");
        ASSERT_EQ(jpeg.width(), w);
        for (int b = 0; b < 16; b++) {
            const int x = int((b % 4 + 0.5) / 4 * w), y = int((b / 4 + 0.5) / 4 * h);
            for (int c = 0; c < 3; c++) EXPECT_NEAR(jpeg.at(x, y)[size_t(c)], shown.tiff.at(x, y)[size_t(c)], 10);
        }

        // The values: Ascii as fabio reads them; Binary an SMV file fabio reads back.
        ASSERT_TRUE(apply(0, "sample.asc"));
        EXPECT_EQ(check("ascii", "sample.asc"), "status 0\n");
        ASSERT_TRUE(apply(1, "sample.img"));
        EXPECT_EQ(check("binary", "sample.img"), "status 0\n");

        // Magnify withdraws Binary: the format becomes Ascii, and Binary cannot be chosen again.
        for (const char* name : {"sample.asc", "sample.img"}) std::remove((dir + "/" + name).c_str());
        click(save, source_x, magnify_y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        click(save, apply_x, apply_y);
        ASSERT_TRUE(file_exists(dir + "/sample.asc", picture_seconds)) << v.run.err();
        std::remove((dir + "/sample.asc").c_str());
        ASSERT_TRUE(apply(1, "sample.asc"));
        EXPECT_FALSE(file_exists(dir + "/sample.img", 0));

        // The Line window was never shown: nothing to capture, the earlier file stays.
        const std::string earlier = picture_test::output_of("cat " + shell_word(eps));
        click(save, source_x, line_y);
        const size_t mark = v.run.err().size();
        ASSERT_TRUE(apply(2, "sample.ps"));
        ASSERT_TRUE(wait_for_err(v.run, "qelm: the window to save is not shown", 1, picture_seconds)) << v.run.err();
        EXPECT_EQ(v.run.err().substr(mark).find("error writing"), std::string::npos);
        EXPECT_EQ(picture_test::output_of("cat " + shell_word(eps)), earlier);
        v.run.stop();
        ASSERT_TRUE(wait_no_window("^Qelm Save$"));
        for (const char* name : {"sample.tif", "sample.ps", "sample.ps.png", "sample.jpg", "sample.asc", "sample.img"})
            std::remove((dir + "/" + name).c_str());
    }
}

TEST_F(XSave, AFailedSaveKeepsTheEarlierFile)
{
    // Writes beyond the limit refused rather than signalled, by the shell.
    failed_save_keeps_the_earlier_file("trap '' XFSZ; ");
}

TEST_F(XSave, AFileSizeLimitNeverEndsTheViewer)
{
    // The file-size signal left at its default: the viewer ignores it itself.
    failed_save_keeps_the_earlier_file("");
}

// Apply before any image is shown writes nothing and says why.
TEST(SaveApply, WithNoImageSaysThereIsNothingToSave)
{
    const int saved = image_loaded;
    image_loaded = 0;
    testing::internal::CaptureStderr();
    saveapply_activateCb(nullptr, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qelm: no image is loaded, nothing to save\n");
    image_loaded = saved;
}

}  // namespace

// The prediction file dispatch: which reader a name and a first word choose,
// what is said about the outcome, and the prediction file that follows the
// images of a series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/detect.h"
#include "core/file_names.h"
#include "core/load_state.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "peak_support.h"
#include "peaks/predictions.h"
#include "peaks/state.h"
#include "ui/load/state.h"

namespace {

using peak_test::scratch_dir;
using peak_test::write_text;

void quiet_state()
{
    peak_test::quiet_loader_state();
    verbose = 0;
    file_type = format_smv;
    image_nx = image_ny = 1000;
    rotate_degrees = flip_flags = 0;
}

const std::string six = " 1 2 3 4 5 6\n";
const std::string denzo = "t\n" + six + six + six + "s\n" + std::string(49, ' ') + " 100.0 200.0\n999 1 1\n 2\n";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PredictionDispatch, NameAndFirstWordChooseTheReader)
{
    scratch_dir dir;
    struct Case {
        const char* name;
        std::string text;  // nullptr-like: "<none>" leaves the file out
        int result, pred_type;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"spots.qel", "10 20\n30 40\n", 2, 1, "2 spots.\nRead 2 spots.\n"},
        {".qel", "10 20\n", -1, 0, "bad prediction file: .qel\n"},
        {"SPOTS.QEL", "10 20\n", -1, 0, "bad prediction file: SPOTS.QEL\n"},
        {"peaks.txt", "DPS-PFX A1.0\n3 4\n", 1, 2, "1 spots.\nRead 1 spots.\n"},
        {"peaks.file", "DPS-PF A1.0\n3 4\n5 6\n", 2, 2, "Read 2 spots.\n"},
        {"empty.dat", "", -1, 0, "bad prediction file: empty.dat\n"},
        {"frame.x", denzo, 1, 3, "Read 1 reflections\n"},
        {"none.qel", "<none>", -1, 0, "error: can not open none.qel\n"},
        {"no_spots.qel", "words only\n", 0, 0, "0 spots.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quiet_state();
        pred_type = 0;
        if (c.text != "<none>") write_text(c.name, c.text);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int n = load_pred_file(c.name);
        testing::internal::GetCapturedStdout();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(n, c.result) << said;
        EXPECT_EQ(pred_type, c.pred_type);
        EXPECT_STREQ(pred_filename, c.name);
        EXPECT_EQ(said.rfind(std::string("Loading predictions from: ") + c.name + "\n", 0), 0u) << said;
        EXPECT_TRUE(has(said, c.said)) << said;
        EXPECT_EQ(has(said, "Read " + std::to_string(n) + " spots.\n"), n > 0) << said;
        EXPECT_EQ(has(said, "bad prediction file"), n == -1) << said;
        EXPECT_EQ(preds_shown, n > 0 ? 1 : 0);
    }
    // A DENZO or DPS candidate that cannot be opened: its own message only.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_pred_file("missing.x"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Loading predictions from: missing.x\nerror: can not open: missing.x\n");
}

TEST(PredictionDispatch, ThePredictionFileFollowsTheImages)
{
    scratch_dir dir;
    quiet_state();
    write_text("lyso_1_001.qel", "1 2\n");
    write_text("lyso_1_002.qel", "5 6\n7 8\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_pred_file("lyso_1_001.qel"), 1);
    preds_shown = 0;  // hidden by the user: stays hidden for the next image
    std::snprintf(image_filename, sizeof image_filename, "img/lyso_1_002.img");
    next_pred_file("img/lyso_1_001.img");
    EXPECT_STREQ(pred_filename, "lyso_1_002.qel");
    EXPECT_EQ(pred_list.count, 2);
    EXPECT_EQ(pred_list.items[0].x, 5);
    EXPECT_EQ(preds_shown, 0);
    EXPECT_EQ(loading_next_pred, 0);

    // After an "image" that was itself a prediction file, nothing follows.
    std::snprintf(image_filename, sizeof image_filename, "lyso_1_003.img");
    next_pred_file("lyso_1_002.x.gz");
    EXPECT_STREQ(pred_filename, "lyso_1_002.qel");
    // A next file that does not exist leaves the list as it was.
    next_pred_file("lyso_1_002.img");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(pred_filename, "lyso_1_003.qel");
    EXPECT_EQ(pred_list.count, 2);
    EXPECT_TRUE(has(said, "error: can not open lyso_1_003.qel\n")) << said;
}

// A file the image readers did not recognise, tried as predictions: it
// becomes the prediction file only when it loads as one, so that a name
// that fails both ways never becomes the series the next images follow.
TEST(PredictionDispatch, AFallbackThatFailsKeepsThePredictionFile)
{
    scratch_dir dir;
    quiet_state();
    write_text("series_001.x", denzo);
    write_text("junk_007.h5", "not predictions\n");
    write_text("other_peaks.txt", "DPS-PF A1.0\n3 4\n5 6\n");
    const struct {
        const char* name;
        int result;
        const char* pred_file;  // afterwards
    } cases[] = {
        {"series_001.x", 1, "series_001.x"},
        {"junk_007.h5", -1, "series_001.x"},
        {"missing_008.h5", -1, "series_001.x"},
        {"other_peaks.txt", 2, "other_peaks.txt"},
        {"junk_007.h5", -1, "other_peaks.txt"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_pred_file_fallback(c.name), c.result) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(pred_filename, c.pred_file) << c.name;
    }
}

}  // namespace

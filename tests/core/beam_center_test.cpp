/*
 * Tries reading the beam centre file on a table of file texts, starting centres and known flags,
 * then once with a command-line centre. The cases share one path in a scratch directory, so the
 * file is removed before each one, and the settings are global, so they are reset first.
 */
#include "core/beam_center_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/file_names.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "tests/formats/smv_support.h"

namespace {

using namespace smv_test;

TEST(BeamCenterFileRead, ReadRules)
{
    reset_settings();
    use_beam_center_file = 1;
    std::string dir = scratch_dir();
    std::snprintf(image_filename, sizeof image_filename, "%s/frame_001.img", dir.c_str());
    char path[1024];
    beam_center_file_path(path, sizeof path);
    EXPECT_EQ(std::string(path), dir + "/.qelm_beam_center");

    struct Case {
        const char* file;
        int known;
        double x0, y0;
        double x, y;
    };
    const Case cases[] = {
        {nullptr, 0, 500, 400, 500, 400},  // no file, plausible centre stays
        {nullptr, 0, -1, 400, -1, -1},     // no file, no centre
        {"1023.7 1011.2 2048 2048", 0, 5, 5, 1023.7, 1011.2},
        {"512 512 1024 1024", 1, 5, 6, 5, 6},  // another size: the header's centre stays
        {"512 512 1024 1024", 0, 5, 6, -1, -1},
        {"512 512", 0, 5, 6, 5, 6},  // short but plausible: keep
        {"0 512", 0, 5, 6, -1, -1},
    };
    // The last two numbers of a file must equal this size for its centre to count: the 2048 row is
    // taken, the 1024 rows are not.
    image_nx = image_ny = 2048;
    for (const Case& c : cases) {
        std::remove(path);
        if (c.file) write_text(path, c.file);
        beam_center_known = c.known;
        double x = c.x0, y = c.y0;
        read_beam_center_file(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.x) << (c.file ? c.file : "none");
        EXPECT_DOUBLE_EQ(y, c.y) << (c.file ? c.file : "none");
    }

    // A command-line centre wins once.
    cmdline_beam_x = 10;
    cmdline_beam_y = 20;
    double x = 0, y = 0;
    read_beam_center_file(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(cmdline_beam_x, -1000.0f);
    // The name is global and would otherwise still point into the directory removed next.
    image_filename[0] = '\0';
    remove_dir(dir);
}

}  // namespace

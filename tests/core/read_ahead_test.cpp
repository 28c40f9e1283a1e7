// The first image read ahead on a thread: nothing it says or shows reaches
// the windows' hooks until its result is taken, then all of it, in order,
// and the swing axis it set survives a set-up that sets its own meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/image.h"
#include "core/load.h"
#include "core/read_ahead.h"
#include "tests/core/read_support.h"

namespace {

std::vector<std::string> calls;  // what reached the hooks, in order

void keep_message(const char* text) { calls.push_back(std::string("message: ") + text); }
void keep_setting(setting_field field, double value)
{
    calls.push_back("setting " + std::to_string(int(field)) + " = " + std::to_string(int(value)));
}
void keep_axis() { calls.push_back("axis " + std::to_string(twotheta_axis)); }

class ReadAhead : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        // A 16 x 16 frame whose detector is swung by 10 degrees, written by fabio.
        ASSERT_TRUE(run_command("/usr/bin/python3 -c \"import numpy, fabio.adscimage as a; "
                                "a.AdscImage(data=numpy.arange(256, dtype=numpy.uint16).reshape(16, 16), "
                                "header={'DETECTOR_GONIO_VALUES': '0 10 0 0 0 100', 'DISTANCE': '100', 'PIXEL_SIZE': '0.1', "
                                "'WAVELENGTH': '1.0'}).write('" +
                                at("swung.img") + "')\""));
        write_bytes(at("unknown.img"), std::vector<unsigned char>(600, 'x'));
        ASSERT_TRUE(run_command("/usr/bin/python3 -c \"import numpy, h5py; "
                                "h5py.File('" + at("frame.h5") + "', 'w')['data'] = numpy.ones((8, 8), 'u2')\""));
        const std::string cbf = "###CBF: VERSION 1.5\n";
        write_bytes(at("frame.data"), std::vector<unsigned char>(cbf.begin(), cbf.end()));
        write_bytes(at("frame.img.gz"), std::vector<unsigned char>(600, 'x'));
    }
    static void TearDownTestSuite() { remove_dir(); }
    void SetUp() override
    {
        ScratchSuite::SetUp();
        standalone_mode = 0;  // messages go to the message sink too
        reset_hooks();
        hooks.append_message = keep_message;
        hooks.show_setting = keep_setting;
        hooks.show_twotheta_axis = keep_axis;
        calls.clear();
    }
    void TearDown() override
    {
        drop_read_ahead();
        reset_hooks();
        standalone_mode = 1;
    }
};

TEST_F(ReadAhead, WhatAFailedReadSaysWaitsUntilItsResultIsTaken)
{
    const std::string path = at("unknown.img");
    start_read_ahead(path.c_str(), main_image);
    wait_read_ahead();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(read_ahead_of(path.c_str(), main_image));
    EXPECT_FALSE(read_ahead_of(path.c_str(), mar2));
    calls.push_back("taken");
    EXPECT_EQ(take_read_ahead(), -1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "message: Unknown File type: " + path);
    EXPECT_FALSE(read_ahead_of(path.c_str(), main_image));  // taken once
}

TEST_F(ReadAhead, TheSwingAxisAndFieldsFollowTheReadWhenTaken)
{
    const std::string path = at("swung.img");
    twotheta_axis = 1;
    start_read_ahead(path.c_str(), main_image);
    wait_read_ahead();
    EXPECT_TRUE(calls.empty());
    twotheta_axis = 1;  // the application set-up's own axis, set before the first load
    EXPECT_EQ(take_read_ahead(), 1);
    EXPECT_EQ(twotheta_axis, 0);  // swung about the vertical axis: horizontal now
    EXPECT_EQ(main_image.total_pixels_x, 16);
    std::vector<std::string> shown;
    for (const std::string& c : calls)
        if (c.rfind("message", 0) != 0) shown.push_back(c);
    EXPECT_EQ(shown, (std::vector<std::string>{"setting 3 = 10", "axis 0", "setting 3 = -10"}));
}

// HDF5 and CBF reads fork a child (a child forked beside the window set-up
// could hang on a lock another thread held); a decompressor and CBFlib
// write past the reporter. Such files are read when load_image asks.
TEST_F(ReadAhead, FilesWhoseReadForksOrWritesItselfAreNotReadAhead)
{
    for (const char* name : {"frame.h5", "frame.data", "frame.img.gz"}) {
        const std::string path = at(name);
        start_read_ahead(path.c_str(), main_image);
        EXPECT_FALSE(read_ahead_of(path.c_str(), main_image)) << name;
    }
    const std::string plain = at("swung.img");
    start_read_ahead(plain.c_str(), main_image);
    EXPECT_TRUE(read_ahead_of(plain.c_str(), main_image));
}

TEST_F(ReadAhead, AnotherLoadFirstDropsIt)
{
    const std::string path = at("unknown.img");
    start_read_ahead(path.c_str(), main_image);
    EXPECT_EQ(load_image(at("swung.img").c_str(), main_image), 1);
    EXPECT_FALSE(read_ahead_of(path.c_str(), main_image));
    for (const std::string& c : calls) EXPECT_EQ(c.find("Unknown File type"), std::string::npos) << c;
}

}  // namespace

// Shared helpers of the image-plate and CCD reader tests: the frames written
// by make_plate_frames.py, their expected values, reading through
// read_image, and damaged copies of a frame.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/read_support.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/read.h"
#include "display/state.h"

// Every setting the readers of this family consult, at its start value.
inline void reset_plate_settings()
{
    reset_read_settings();
    fast_stats = 0;
}

inline std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Result of one read_image call with what it said (standard error, then standard output).
struct read_outcome {
    int status;
    std::string said;
};

inline read_outcome read_frame(const std::string& path, image_record& record = main_image)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();  // the Bruker reader's data-stage messages
    int status = read_image(path.c_str(), record);
    std::string out = testing::internal::GetCapturedStdout();
    return {status, testing::internal::GetCapturedStderr() + out};
}

// A suite whose scratch directory holds the frames of one family of the
// fixture script ("mar", "raxis", "marccd" or "bruker").
template <const char* family>
class PlateFrames : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        std::string command = std::string("/usr/bin/python3 '") + QELM_SOURCE_DIR +
                              "/tests/fixtures/make_plate_frames.py' '" + dir + "' " + family;
        ASSERT_TRUE(run_command(command)) << command;
    }
    static void TearDownTestSuite() { remove_dir(); }
    void SetUp() override { reset_plate_settings(); }

    // The values the reader must give for a frame (NAME.i32 beside it).
    static std::vector<int32_t> expected(const std::string& name) { return read_int32_file(at(name + ".i32")); }

    // A copy of frame name cut to its first size bytes.
    static std::string truncated(const std::string& name, size_t size)
    {
        std::vector<unsigned char> bytes = file_bytes(at(name));
        if (size < bytes.size()) bytes.resize(size);
        std::string copy = at("cut_" + std::to_string(size) + "_" + name);
        write_bytes(copy, bytes);
        return copy;
    }

    // A copy of frame name with bytes written at offset.
    static std::string patched(const std::string& name, size_t offset, const std::vector<unsigned char>& patch)
    {
        std::vector<unsigned char> bytes = file_bytes(at(name));
        for (size_t i = 0; i < patch.size() && offset + i < bytes.size(); i++) bytes[offset + i] = patch[i];
        std::string copy = at("patched_" + std::to_string(offset) + "_" + name);
        write_bytes(copy, bytes);
        return copy;
    }

    // Reads every damaged copy: each must fail with a message, never crash.
    static void expect_each_refused(const std::vector<std::string>& copies)
    {
        for (const std::string& copy : copies) {
            read_outcome r = read_frame(copy);
            EXPECT_EQ(r.status, -1) << copy;
            EXPECT_NE(r.said.find(copy), std::string::npos) << copy << ": " << r.said;
        }
    }
};

// Little-endian bytes of a 32-bit value, and big-endian ones.
inline std::vector<unsigned char> le32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
inline std::vector<unsigned char> be32(uint32_t v)
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

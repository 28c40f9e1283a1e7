// The conversion to SMV end to end: the built program converts SMV files that
// fabio wrote, and the output is read back by numpy or fabio, not by our reader.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/formats/smv_support.h"

namespace {

using namespace smv_test;

struct run_result {
    int status;
    std::string err;
};

std::string shell_word(const std::string& word)
{
    std::string q = "'";
    for (char ch : word) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

class SmvConvert : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = scratch_dir();
        ok_ = !dir_.empty() && run_fixture_script("write " + dir_) &&
              run_fixture_script("convert " + dir_) && run_fixture_script("readback " + dir_);
    }
    static void TearDownTestSuite() { remove_dir(dir_); }
    void SetUp() override { ASSERT_TRUE(ok_) << "fixture script failed"; }

    static std::string at(const std::string& name) { return dir_ + "/" + name; }

    // Runs qelm in the scratch directory, without the environment variables it reads.
    static run_result qelm(const std::vector<std::string>& args)
    {
        std::string err = at("qelm.err");
        std::string command = "cd " + shell_word(dir_) +
                              " && env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER " +
                              shell_word(QELM_BINARY);
        for (const std::string& a : args) command += " " + shell_word(a);
        command += " >/dev/null 2>" + shell_word(err);
        int raw = std::system(command.c_str());
        std::vector<unsigned char> text = read_bytes(err);
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, std::string(text.begin(), text.end())};
    }

    // The pixels of an SMV file as numpy reads them by its header's last lines.
    static std::vector<int32_t> numpy_pixels(const std::string& path)
    {
        EXPECT_TRUE(run_fixture_script("numpy " + path + " " + path + ".numpy")) << path;
        return read_int32(path + ".numpy");
    }

    static std::string dir_;
    static bool ok_;
};
std::string SmvConvert::dir_;
bool SmvConvert::ok_ = false;

TEST_F(SmvConvert, ThirtyTwoBitOutputHoldsFabiosValues)
{
    for (const char* name : {"u16_little", "u16_big", "u32_little", "u32_big", "s32_big"}) {
        const std::string in = at(std::string(name) + ".img");
        const std::string out = at(std::string(name) + "_32.img");
        run_result r = qelm({"-sa", "-smv32bits", in, out});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(numpy_pixels(out), read_int32(in + ".expected")) << name;
    }
}

TEST_F(SmvConvert, SixteenBitOutputKeepsEveryValueAndClamps)
{
    std::vector<int32_t> ramp(65536);
    for (int v = 0; v < 65536; v++) ramp[size_t(v)] = v;
    for (const char* name : {"ramp_little", "ramp_big"}) {
        const std::string out = at(std::string(name) + "_16.img");
        run_result r = qelm({"-sa", at(std::string(name) + ".img"), out});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(read_bytes(out).size(), 512u + 2 * 65536) << name;
        EXPECT_EQ(numpy_pixels(out), ramp) << name;
        ASSERT_TRUE(run_fixture_script("read " + out + " " + out + ".fabio"));
        EXPECT_EQ(read_int32(out + ".fabio"), ramp) << name;
    }

    // Unsigned 32-bit input: read as signed 32 bits, then clamped to 0..65535.
    // The header named a 4-byte type, so the output says what it holds.
    const std::string out = at("clamp_16.img");
    run_result r = qelm({"-sa", at("clamp.img"), out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(numpy_pixels(out), (std::vector<int32_t>{0, 1, 65534, 65535, 65535, 65535, 65535, 0,
                                                        0, 12345, 40000, 65535}));
}

// The lines of an SMV header from the line after "{" to the one that starts
// with "}": keys as the reader takes them (blanks dropped, upper case).
struct header_line {
    std::string key, value;
};
std::vector<header_line> header_lines(const std::string& path)
{
    const std::vector<unsigned char> bytes = read_bytes(path);
    std::vector<header_line> lines;
    std::string text(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), size_t(smv_header_capacity))));
    for (size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size() && text[at + 1] != '}';) {
        size_t end = text.find('\n', at + 1);
        std::string line = text.substr(at + 1, end - at - 1);
        at = end;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        header_line l;
        for (char c : line.substr(0, eq))
            if (!std::isspace(static_cast<unsigned char>(c))) l.key += char(std::toupper(static_cast<unsigned char>(c)));
        l.value = line.substr(eq + 1, line.find(';', eq) - eq - 1);
        l.value.erase(0, l.value.find_first_not_of(' '));
        lines.push_back(l);
    }
    return lines;
}

// Every input format converted to 16- and 32-bit SMV: fabio (which takes a
// key's first value), numpy by the last value and qelm's own reader all read
// the source's pixels back, every key stands once, and an SMV input's keys
// keep their order, the values the writer owns replaced in their places and
// every other value as it was.
TEST_F(SmvConvert, EveryConvertedFileReadsAlikeWithOneValuePerKey)
{
    const std::set<std::string> written = {"HEADER_BYTES", "TYPE", "DATA_TYPE", "BYTE_ORDER", "SIZE1", "SIZE2",
                                           "DISTANCE", "PIXEL_SIZE", "WAVELENGTH", "BEAM_CENTER_X", "BEAM_CENTER_Y"};
    const std::vector<unsigned char> list = read_bytes(at("readback.txt"));
    ASSERT_FALSE(list.empty());
    std::istringstream names(std::string(list.begin(), list.end()));
    for (std::string name; names >> name;) {
        const std::string in = at(name);
        const std::vector<unsigned char> input = read_bytes(in);
        const bool smv_input = std::string(input.begin(), input.begin() + 14) == "{\nHEADER_BYTES";
        for (bool wide : {false, true}) {
            SCOPED_TRACE(name + (wide ? " to 32 bits" : " to 16 bits"));
            const std::string out = in + (wide ? ".32.img" : ".16.img");
            std::vector<std::string> args = {"-sa", in, out};
            if (wide) args.insert(args.begin() + 1, "-smv32bits");
            run_result r = qelm(args);
            ASSERT_EQ(r.status, 0) << r.err;

            std::vector<int32_t> want = read_int32(in + ".expected");
            if (!wide) {
                for (int32_t& v : want) v = std::clamp(v, 0, 65535);
            }
            ASSERT_TRUE(run_fixture_script("read " + out + " " + out + ".fabio"));
            EXPECT_EQ(read_int32(out + ".fabio"), want);
            EXPECT_EQ(numpy_pixels(out), want);
            reset_settings();
            ASSERT_EQ(read_smv_file(out, main_image), 1);
            EXPECT_EQ(pixels_of(main_image), want);

            const std::vector<header_line> lines = header_lines(out);
            std::set<std::string> seen;
            for (const header_line& l : lines) EXPECT_TRUE(seen.insert(l.key).second) << l.key << " twice";
            if (!smv_input) continue;
            const std::vector<header_line> source = header_lines(in);
            ASSERT_LE(source.size(), lines.size());
            for (size_t i = 0; i < source.size(); i++) {
                EXPECT_EQ(lines[i].key, source[i].key) << "line " << i;
                if (!written.count(source[i].key)) {
                    EXPECT_EQ(lines[i].value, source[i].value) << source[i].key;
                }
            }
        }
    }
}

// A conversion changes no geometry: the beam centre of an SMV file, which no
// whole pixel holds, stays as read through two conversions (a.img to b.img to
// c.img); a centre the user gives is written instead.
TEST_F(SmvConvert, RoundTripKeepsTheBeamCentreAsRead)
{
    const std::string script = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/beamline_fixtures.py";
    ASSERT_EQ(std::system(("/usr/bin/python3 " + shell_word(script) + " smv_beam " + shell_word(dir_)).c_str()), 0);
    auto centre = [](const std::string& path) {
        std::string x, y;
        for (const header_line& l : header_lines(path)) {
            if (l.key == "BEAM_CENTER_X") x = l.value;
            if (l.key == "BEAM_CENTER_Y") y = l.value;
        }
        return x + " " + y;
    };
    ASSERT_EQ(centre(at("beam.img")), "6.90 5.50");
    run_result r = qelm({"-sa", at("beam.img"), at("beam_b.img")});
    ASSERT_EQ(r.status, 0) << r.err;
    r = qelm({"-sa", at("beam_b.img"), at("beam_c.img")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(centre(at("beam_b.img")), "6.90 5.50");
    EXPECT_EQ(centre(at("beam_c.img")), "6.90 5.50");
    // Pixel 10, 20 of 64 rows of 0.172 mm, from the lower left corner: 10.5 and 43.5 pixels.
    r = qelm({"-sa", "-beam_center_pixels", "10", "20", at("beam.img"), at("beam_given.img")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(centre(at("beam_given.img")), "1.81 7.48");
}

TEST_F(SmvConvert, SecondRunOntoTheSameOutputIsRefused)
{
    const std::string out = at("twice.img");
    ASSERT_EQ(qelm({"-sa", at("u16_little.img"), out}).status, 0);
    const std::vector<unsigned char> first = read_bytes(out);
    ASSERT_FALSE(first.empty());
    run_result again = qelm({"-sa", "-smv32bits", at("u32_big.img"), out});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("Qelm will not overwrite existing file " + out), std::string::npos)
        << again.err;
    EXPECT_EQ(read_bytes(out), first);
}

// A write that fails part-way (here the file-size limit stands for a full disk)
// fails the job and leaves neither the output nor its temporary file.
TEST_F(SmvConvert, FailedWriteLeavesNoPartialOutput)
{
    const std::string out = at("limited.img");
    std::string command = "cd " + shell_word(dir_) + " && trap '' XFSZ && ulimit -f 8 && exec " +
                          shell_word(QELM_BINARY) + " -sa -smv32bits " + shell_word(at("ramp_little.img")) + " " +
                          shell_word(out) + " 2>/dev/null";
    int raw = std::system(("sh -c " + shell_word(command)).c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    EXPECT_EQ(std::system(("ls -a " + shell_word(dir_) + " | grep -q 'limited\\.img'").c_str()) != 0, true);
}

TEST_F(SmvConvert, CropIsClippedToTheImageOrRefused)
{
    // 256 x 256 pixels of value 256 y + x; the crop reaches 4 columns and 6 rows past the corner.
    const std::string out = at("crop.img");
    run_result r = qelm({"-sa", "-sa_crop", "10x10+250+252", at("ramp_little.img"), out});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int32_t> want;
    for (int y = 252; y < 256; y++)
        for (int x = 250; x < 256; x++) want.push_back(256 * y + x);
    EXPECT_EQ(numpy_pixels(out), want);

    const std::string outside = at("outside.img");
    r = qelm({"-sa", "-sa_crop", "5x5+300+0", at("ramp_little.img"), outside});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("lies outside the 256 x 256 image"), std::string::npos) << r.err;
    EXPECT_NE(access(outside.c_str(), F_OK), 0);
}

}  // namespace

#include "core/open.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/read.h"
#include "read_support.h"

namespace {

// A 64 x 48 image of signed 32-bit values, compressible (every compressor
// shrinks it), with some large and negative ones.
std::vector<int32_t> sample_values()
{
    std::vector<int32_t> v(64 * 48);
    for (size_t i = 0; i < v.size(); i++) v[i] = int32_t(i % 61) * 3 - 20;
    v[5] = INT32_MIN;
    v[100] = INT32_MAX;
    v[3071] = -123456789;
    return v;
}

void use_sample_layout()
{
    force_int = 1;
    image_nx = 64;
    image_ny = 48;
}

int read_quietly(const std::string& path, std::string* said = nullptr)
{
    testing::internal::CaptureStderr();
    int rc = read_image(path.c_str(), main_image);
    std::string text = testing::internal::GetCapturedStderr();
    if (said) *said = text;
    return rc;
}

bool child_is_gone(pid_t child)
{
    return waitpid(child, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

}  // namespace

class CompressedInput : public ScratchSuite {
protected:
    static void SetUpTestSuite()
    {
        make_dir();
        write_values(at("plain.raw"), sample_values());
    }
    static void TearDownTestSuite() { remove_dir(); }
};

TEST_F(CompressedInput, EveryDecompressorReadsEqualToThePlainFile)
{
    // Each compressed file is made by the real tool.
    const struct { const char* name; const char* command; } cases[] = {
        {"image.raw.gz", "gzip -c"},   {"image.raw.Z", "compress -c"}, {"image.raw.xz", "xz -c"},
        {"image.raw.bz2", "bzip2 -c"}, {"image.raw.bz", "bzip2 -c"},   {"image.raw.lz4", "lz4 -c"},
    };
    use_sample_layout();
    ASSERT_EQ(read_quietly(at("plain.raw")), 1);
    const std::vector<int32_t> plain = image_values(main_image);
    ASSERT_EQ(plain, sample_values());
    for (const auto& c : cases) {
        ASSERT_TRUE(run_command(std::string(c.command) + " < '" + at("plain.raw") + "' > '" + at(c.name) + "'"))
            << c.command;
        std::fill(main_image.Idata, main_image.Idata + plain.size(), 0);
        std::string said;
        ASSERT_EQ(read_quietly(at(c.name), &said), 1) << c.name << ": " << said;
        EXPECT_EQ(image_values(main_image), plain) << c.name;
    }
}

TEST_F(CompressedInput, PathReachesTheDecompressorAsOneUninterpretedArgument)
{
    // Quotes, blanks, command substitutions and a leading "-" must all just
    // name the file, and run nothing.
    ASSERT_TRUE(run_command("gzip -c < '" + at("plain.raw") + "' > '" + at("image.gz") + "'"));
    const char* names[] = {"a b'c\";$(touch pwned)`touch pwned2`.gz", "-c.gz", "--help.gz", "-.gz"};
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    use_sample_layout();
    for (const char* name : names) {
        std::filesystem::copy_file("image.gz", name);  // no shell involved in naming the file
        std::string said;
        EXPECT_EQ(read_quietly(name, &said), 1) << name << ": " << said;
        EXPECT_EQ(image_values(main_image), sample_values()) << name;
    }
    const bool ran_something = std::filesystem::exists("pwned") || std::filesystem::exists("pwned2");
    std::filesystem::current_path(here);
    EXPECT_FALSE(ran_something);
}

TEST_F(CompressedInput, ChildIsReapedAlsoWhenClosedEarly)
{
    // 32 MB of output, of which only the read-ahead is taken: closing must not
    // wait for the decompressor to finish writing, and must reap it.
    ASSERT_TRUE(run_command("head -c 33554432 /dev/zero | gzip -c > '" + at("zeros.gz") + "'"));
    image_stream stream;
    ASSERT_EQ(open_image_stream(at("zeros.gz").c_str(), stream), 1);
    EXPECT_EQ(stream.kind, 2);
    ASSERT_GT(stream.child, 0);
    unsigned char some[512];
    EXPECT_EQ(read_stream(stream, some, 512), 512);
    const pid_t child = stream.child;
    close_image_stream(at("zeros.gz").c_str(), stream);
    EXPECT_TRUE(child_is_gone(child));
    EXPECT_FALSE(stream.decompressor_failed);
    EXPECT_EQ(stream.file, nullptr);
    EXPECT_EQ(stream.child, -1);
    close_image_stream(at("zeros.gz").c_str(), stream);  // closing again does nothing
}

TEST_F(CompressedInput, BrokenOrMissingInputsFailWithAMessage)
{
    use_sample_layout();
    std::string said;
    // Not gzip data at all: the decompressor produces nothing.
    write_bytes(at("corrupt.gz"), std::vector<unsigned char>(4000, 'x'));
    EXPECT_EQ(read_quietly(at("corrupt.gz"), &said), -1);
    EXPECT_NE(said.find("Read error on " + at("corrupt.gz") + "."), std::string::npos) << said;
    // A truncated archive ends the data early.
    ASSERT_TRUE(run_command("gzip -c < '" + at("plain.raw") + "' | head -c 100 > '" + at("cut.gz") + "'"));
    EXPECT_EQ(read_quietly(at("cut.gz"), &said), -1);
    EXPECT_NE(said.find("Read error on " + at("cut.gz") + "."), std::string::npos) << said;
    // A missing compressed file is reported before any decompressor starts.
    force_int = 0;
    EXPECT_EQ(read_quietly(at("missing.img.gz"), &said), -1);
    EXPECT_NE(said.find(at("missing.img.gz") + ": No such file or directory"), std::string::npos) << said;
}

TEST_F(CompressedInput, FailedDecompressionIsAFailedReadEvenWithAllBytesThere)
{
    // A damaged CRC: gzip writes every byte of the data, then exits with an error.
    ASSERT_TRUE(run_command("gzip -c < '" + at("plain.raw") + "' > '" + at("bad_crc.gz") + "'"));
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(at("bad_crc.gz"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 8u);
    bytes[bytes.size() - 8] ^= 0xff;  // first byte of the CRC-32 trailer
    write_bytes(at("bad_crc.gz"), bytes);
    use_sample_layout();
    std::string said;
    EXPECT_EQ(read_quietly(at("bad_crc.gz"), &said), -1);
    EXPECT_NE(said.find("error: decompressing " + at("bad_crc.gz") + " failed."), std::string::npos)
        << said;
}

TEST_F(CompressedInput, StoppingEarlyIsNoDecompressionFailure)
{
    // The reader wants 12 kB of a 32 MB output and closes the pipe: the
    // decompressor ends on SIGPIPE, also when this process ignores SIGPIPE
    // (a child would inherit that and fail with a write error instead).
    ASSERT_TRUE(run_command("head -c 33554432 /dev/zero | gzip -c > '" + at("long.gz") + "'"));
    use_sample_layout();
    void (*before)(int) = signal(SIGPIPE, SIG_IGN);
    std::string said;
    int rc = read_quietly(at("long.gz"), &said);
    signal(SIGPIPE, before);
    EXPECT_EQ(rc, 1) << said;
    EXPECT_EQ(image_values(main_image), std::vector<int32_t>(64 * 48, 0));
}

TEST_F(CompressedInput, AnnouncedSizeBeyondThePipeLimitIsRefusedBeforeAllocation)
{
    ASSERT_TRUE(run_command("gzip -c < '" + at("plain.raw") + "' > '" + at("huge.gz") + "'"));
    force_double = 1;
    image_nx = image_ny = 23200;  // 4.3 GB of doubles: within the pixel limit, beyond what a pipe may give
    const int64_t capacity = idata_capacity_now();
    std::string said;
    EXPECT_EQ(read_quietly(at("huge.gz"), &said), -1);
    EXPECT_NE(said.find("error: " + at("huge.gz") + ": 4305920000 bytes needed, more than the " +
                        std::to_string(max_pipe_bytes) + " read through a decompressor"),
              std::string::npos)
        << said;
    EXPECT_EQ(idata_capacity_now(), capacity);
}

TEST_F(CompressedInput, DecompressorThatCannotStartFailsTheOpen)
{
    ASSERT_TRUE(run_command("gzip -c < '" + at("plain.raw") + "' > '" + at("image2.gz") + "'"));
    const std::string path_before = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    image_stream stream;
    int rc = open_image_stream(at("image2.gz").c_str(), stream);
    int err = errno;
    setenv("PATH", path_before.c_str(), 1);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(err, ENOENT);
    EXPECT_EQ(stream.file, nullptr);
}

TEST(Decompressors, ChosenByCaseSensitiveSuffix)
{
    const struct { const char* name; const char* program; const char* option; } cases[] = {
        {"a.Z", "zcat", nullptr},        {"a.gz", "gunzip", "-c"},   {"a.xz", "xzcat", nullptr},
        {"a.bz", "bunzip2", "-c"},       {"a.bz2", "bunzip2", "-c"}, {"a.lz4", "lz4", "-dc"},
        {"a.img", nullptr, nullptr},     {"a.z", nullptr, nullptr},  {"X.MCCD.GZ", nullptr, nullptr},
        {"a.gz.img", nullptr, nullptr},  {"a.mccd.bz2", "bunzip2", "-c"},
    };
    for (const auto& c : cases) {
        decompressor d = decompressor_for(c.name);
        EXPECT_STREQ(d.program, c.program) << c.name;
        EXPECT_STREQ(d.option, c.option) << c.name;
    }
}

class DirectInput : public ScratchSuite {
protected:
    static void SetUpTestSuite() { make_dir(); }
    static void TearDownTestSuite() { remove_dir(); }
    void TearDown() override { o_direct = 0; }
};

TEST_F(DirectInput, DirectIoReadsEqualToPlain)
{
    // 3 MB and an odd tail: several aligned blocks, then a short one.
    std::vector<int32_t> values(3 * 262144 + 77);
    for (size_t i = 0; i < values.size(); i++) values[i] = int32_t(i * 40503u);
    write_values(at("big.raw"), values);
    int probe = open(at("big.raw").c_str(), O_RDONLY | O_DIRECT);
    if (probe < 0) GTEST_SKIP() << "this file system has no direct I/O";
    close(probe);

    o_direct = 1;
    force_int = 1;
    image_nx = int(values.size());
    image_ny = 1;
    image_stream stream;
    ASSERT_EQ(open_image_stream(at("big.raw").c_str(), stream), 1);
    EXPECT_EQ(stream.kind, 1);
    EXPECT_GE(stream.fd, 0);
    close_image_stream(at("big.raw").c_str(), stream);
    EXPECT_EQ(stream.fd, -1);

    std::string said;
    ASSERT_EQ(read_quietly(at("big.raw"), &said), 1) << said;
    EXPECT_EQ(image_values(main_image), values);
    // The header of a raw read is the file itself: skipping works the same way.
    raw_skip = 4 * 1000;
    image_nx = int(values.size()) - 1000;
    ASSERT_EQ(read_quietly(at("big.raw"), &said), 1) << said;
    EXPECT_EQ(image_values(main_image), std::vector<int32_t>(values.begin() + 1000, values.end()));
}

TEST_F(DirectInput, FileSystemWithoutDirectIoIsReadNormallyWithAWarning)
{
    // Kernel pseudo-files refuse O_DIRECT at open, as tmpfs did before Linux
    // 6.6; one of sysfs reads no further than the size it reports, as a
    // regular file does (one of /proc reads past it and is no file to read).
    const char* path = "/sys/devices/system/cpu/online";
    int probe = open(path, O_RDONLY | O_DIRECT);
    if (probe >= 0 || errno != EINVAL) {
        if (probe >= 0) close(probe);
        GTEST_SKIP() << path << " allows direct I/O here, or is not there";
    }
    std::string plain;
    {
        std::ifstream in(path, std::ios::binary);
        plain.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(plain.empty());
    o_direct = 1;
    image_stream stream;
    testing::internal::CaptureStderr();
    ASSERT_EQ(open_image_stream(path, stream), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string("Warning: ") + path + " does not allow direct I/O (O_DIRECT); reading it normally"),
              std::string::npos)
        << said;
    std::string got(plain.size() + 100, '\0');
    got.resize(size_t(read_stream(stream, got.data(), int64_t(got.size()))));
    close_image_stream(path, stream);
    EXPECT_EQ(got, plain);
}

TEST_F(DirectInput, DirectoryIsNoImage)
{
    std::string said;
    EXPECT_EQ(read_quietly(dir, &said), -1);
    // A line of its own: the next message starts on the next line.
    EXPECT_EQ(said, "error: " + dir + " is a directory.\n");
}

// A FIFO or a device is never opened for reading: the open would wait for a
// writer (or read forever), whatever the name asks for. Nor is a pseudo-file
// that reads on past the size it reports (/proc/self/pagemap: 0 bytes, and
// gigabytes to read).
TEST_F(CompressedInput, OnlyRegularFilesAreRead)
{
    use_sample_layout();
    ASSERT_EQ(mkfifo(at("fifo.img").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(at("fifo.img.gz").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(at("fifo.cbf").c_str(), 0600), 0);
    for (const char* name : {"pagemap.img", "pagemap.img.gz", "pagemap.cbf"})
        ASSERT_EQ(symlink("/proc/self/pagemap", at(name).c_str()), 0);
    for (int direct : {0, 1}) {
        o_direct = direct;
        for (const char* name : {"fifo.img", "fifo.img.gz", "fifo.cbf", "pagemap.img", "pagemap.img.gz", "pagemap.cbf"}) {
            std::string said;
            EXPECT_EQ(read_quietly(at(name), &said), -1) << name;
            EXPECT_NE(said.find(at(name) + ": not a regular file"), std::string::npos) << said;
        }
    }
    o_direct = 0;
    image_stream stream;
    EXPECT_EQ(open_image_stream("/dev/zero", stream), not_regular_file);
    EXPECT_EQ(open_regular_file(at("fifo.cbf").c_str()), nullptr);
    EXPECT_EQ(open_regular_file("/proc/self/pagemap"), nullptr);
    EXPECT_EQ(open_regular_file("/proc/self/status"), nullptr);
    // An empty regular file reads nothing at its size too.
    std::fclose(std::fopen(at("empty.qel").c_str(), "w"));
    FILE* empty = open_regular_file(at("empty.qel").c_str());
    EXPECT_NE(empty, nullptr);
    if (empty) std::fclose(empty);
}

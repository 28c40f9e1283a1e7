/*
 * Runs read_numpy over fixture files and over small files built from a dictionary string and raw
 * bytes, and checks size, pixels, header text and messages. dict writes the dictionary, npy wraps
 * it in a header and appends the data, and read_file hands the resulting path to the reader, which
 * fills main_image. Scale, offset and the swap option are globals that act on the reads after they
 * are set, so the order of statements within a test matters.
 */
#include "formats/numpy.h"

#include <cmath>

#include "tests/formats/array_support.h"

using namespace array_test;

namespace {

class Numpy : public ArrayReader {
protected:
    // A version 1.0 file as numpy.save lays it out: the dictionary padded
    // with blanks and a newline to a multiple of 64 bytes, then the data.
    std::string npy(const std::string& name, const std::string& dictionary,
                    const std::vector<unsigned char>& data)
    {
        // Ten bytes come before the dictionary: six of magic, two of version and two of length.
        // The 65 characters for a (2527, 2463) array get 52 blanks and a newline, giving 118, and
        // 10 + 118 = 128.
        std::string header = dictionary;
        while ((10 + header.size() + 1) % 64 != 0) header += ' ';
        header += '\n';
        std::vector<unsigned char> bytes = {0x93,
                                            'N',
                                            'U',
                                            'M',
                                            'P',
                                            'Y',
                                            1,
                                            0,
                                            uint8_t(header.size()),
                                            uint8_t(header.size() >> 8)};
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return made(name, bytes);
    }
    template <typename T>
    static std::vector<unsigned char> raw(std::initializer_list<T> values)
    {
        // Values keep the host's byte order, so the '<' descriptors used with them suppose a
        // little-endian host.
        std::vector<unsigned char> bytes(values.size() * sizeof(T));
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    }
    // descr carries the byte-order mark and the type code together, and order is the bare word
    // True or False, without quotes.
    static std::string dict(const char* descr, const char* shape, const char* order = "False")
    {
        return std::string("{'descr': '") + descr + "', 'fortran_order': " + order +
               ", 'shape': " + shape + ", }";
    }
};

// numpy.save files of every element type in both byte orders, 7 wide and 3
// high: the width is the last dimension, and big-endian files need no option.
TEST_F(Numpy, ReadsNumpySaveFilesAsNumpyLoadsThem)
{
    std::vector<fixture_image> images = manifest("numpy");
    ASSERT_EQ(images.size(), 19u);
    for (const fixture_image& image : images) {
        SCOPED_TRACE(image.file);
        ASSERT_EQ(read_file(read_numpy, fixture(image.file)), 1);
        EXPECT_EQ(main_image.total_pixels_x, image.width);
        EXPECT_EQ(main_image.total_pixels_y, image.height);
        EXPECT_EQ(pixels(main_image), expected_values(image.expected));
        EXPECT_EQ(file_type, 16);
    }
}

TEST_F(Numpy, HeaderTextShowsTheDictionaryEntriesOnLinesOfTheirOwn)
{
    std::string path =
        npy("big.npy", dict("<u2", "(2527, 2463)"), std::vector<unsigned char>(2 * 2527 * 2463));
    ASSERT_EQ(read_file(read_numpy, path), 1);
    EXPECT_EQ(main_image.total_pixels_x, 2463);
    EXPECT_EQ(main_image.total_pixels_y, 2527);
    // Lines break after the opening brace and after the comma that ends an entry, but not at the
    // comma inside the shape. The 52 padding blanks shrink to one, while 118 is still the stored
    // header length.
    EXPECT_STREQ(header_text,
                 "NUMPY 1.0\n118\n{\n'descr': '<u2',\n 'fortran_order': False,\n"
                 " 'shape': (2527, 2463),\n } \n");
}

TEST_F(Numpy, ConversionRulesWithScaleAndOffset)
{
    // Without scaling the 32 bits are kept, so values from 2147483648 up turn negative. With scale
    // 0.5 they count as unsigned: 2147483648 becomes 1073741824, and 7 becomes 3.5, cut to 3.
    std::string u4 =
        npy("u4.npy", dict("<u4", "(1, 3)"), raw<uint32_t>({4294967295u, 2147483648u, 7}));
    ASSERT_EQ(read_file(read_numpy, u4), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{-1, INT32_MIN, 7}));
    iscale = 0.5;
    ASSERT_EQ(read_file(read_numpy, u4), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{2147483647, 1073741824, 3}));

    iscale = 2.0;
    ioffset = 1;
    // The offset is added before scaling and the fraction is dropped: (-2.7 + 1) * 2 = -3.4 gives
    // -3, where scaling first would give -4. Values too large stop at INT32_MAX and NaN becomes 0.
    std::string f4 = npy("f4.npy", dict("<f4", "(1, 3)"), raw<float>({-2.7f, 1e30f, NAN}));
    ASSERT_EQ(read_file(read_numpy, f4), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{-3, INT32_MAX, 0}));
    // 64-bit integers: the sum in 64 bits, then scaled.
    std::string i8 = npy("i8.npy", dict("<i8", "(1, 2)"), raw<int64_t>({int64_t(1) << 40, -3}));
    ASSERT_EQ(read_file(read_numpy, i8), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{INT32_MAX, -4}));
    iscale = 1.0;
    ioffset = 0;
    ASSERT_EQ(read_file(read_numpy, i8), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{0, -3}));  // low 32 bits
}

TEST_F(Numpy, TypeCodesAndShapes)
{
    // Type codes are compared without regard to case; others are refused.
    ASSERT_EQ(read_file(read_numpy, npy("U2.npy", dict("<U2", "(1, 2)"), raw<uint16_t>({5, 6}))),
              1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{5, 6}));
    std::string said = said_while([&] {
        // The eight data bytes are a whole c8 value, so the type alone is the reason for the
        // refusal; the message names it without the order mark.
        EXPECT_EQ(read_file(read_numpy, npy("c8.npy", dict("<c8", "(1, 1)"), raw<float>({1, 2}))),
                  -1);
    });
    EXPECT_NE(said.find("Warning: Unknown type: c8\n"), std::string::npos) << said;

    // One dimension: no height.
    said = said_while([&] {
        // The single dimension is taken as the width, and the missing height counts as 0, which
        // the size check refuses even though 200 bytes of data are there.
        EXPECT_EQ(read_file(read_numpy, npy("flat.npy", dict("<u2", "(100,)"),
                                            std::vector<unsigned char>(200))),
                  -1);
    });
    EXPECT_NE(said.find("is 100 x 0 pixels.\n"), std::string::npos) << said;

    // Fortran order: the first dimension is the fast one.
    ASSERT_EQ(
        read_file(read_numpy, npy("f.npy", dict("|u1", "(2, 3)", "True"), {1, 2, 3, 4, 5, 6})), 1);
    EXPECT_EQ(main_image.total_pixels_x, 2);
    EXPECT_EQ(main_image.total_pixels_y, 3);
    // More dimensions: the leading ones stack frames one above the other.
    ASSERT_EQ(read_file(read_numpy, npy("s.npy", dict("|u1", "(2, 1, 3)"), {1, 2, 3, 4, 5, 6})), 1);
    EXPECT_EQ(main_image.total_pixels_x, 3);
    EXPECT_EQ(main_image.total_pixels_y, 2);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Numpy, SwapOptionsActOnTopOfTheDeclaredOrder)
{
    swap_bytes = 1;  // undoes the swap of a big-endian 16-bit file
    ASSERT_EQ(read_file(read_numpy, fixture("npy_u2_be.npy")), 1);
    std::vector<int32_t> expected = expected_values("npy_u2_be.i32");
    // Exchanges the two bytes, 0x0102 to 0x0201. This needs values from 0 to 65535, as these
    // unsigned 16-bit files hold.
    for (int32_t& v : expected) v = ((v & 0xff) << 8) | (v >> 8);
    EXPECT_EQ(pixels(main_image), expected);
    ASSERT_EQ(read_file(read_numpy, fixture("npy_u2_le.npy")), 1);
    expected = expected_values("npy_u2_le.i32");
    for (int32_t& v : expected) v = ((v & 0xff) << 8) | (v >> 8);
    EXPECT_EQ(pixels(main_image), expected);
}

TEST_F(Numpy, BadFilesFailWithoutHarm)
{
    for (const fixture_image& image : manifest("numpy")) {
        std::vector<unsigned char> bytes = read_bytes(fixture(image.file));
        // Unlike a stack of sections, an array has no part that can be left out, so any cut must
        // fail and must say something.
        for (size_t cut : cut_points(bytes.size())) {
            SCOPED_TRACE(image.file + " cut at " + std::to_string(cut));
            std::vector<unsigned char> part(bytes.begin(), bytes.begin() + long(cut));
            std::string said =
                said_while([&] { EXPECT_EQ(read_file(read_numpy, made("cut.npy", part)), -1); });
            EXPECT_FALSE(said.empty());
        }
    }
    struct bad {
        const char* dictionary;
        const char* message;
    };
    // Only two data bytes follow, so the dictionary and size messages must come before any
    // complaint about data. 99999999999999999999 is too large even for 64 bits and must still end
    // in the size refusal. The last shape is acceptable but needs 12 bytes, so it fails while
    // reading.
    const bad cases[] = {
        {"{'fortran_order': False, 'shape': (1, 2), }", "Warning: Can't find descr\n"},
        {"{'descr': '<u2', 'shape': (1, 2), }", "Warning: Can't find fortran_order\n"},
        {"{'descr': '<u2', 'fortran_order': False, }", "Warning: Can't find shape\n"},
        {"{'descr': '<u2', 'fortran_order': False, 'shape': (1, x), }",
         "Warning: Can't find shape\n"},
        {"{'descr': '<u2', 'fortran_order': False, 'shape': (99999999, 99999999), }", "pixels.\n"},
        {"{'descr': '<u2', 'fortran_order': False, 'shape': (99999999999999999999, 2), }",
         "pixels.\n"},
        {"{'descr': '<u2', 'fortran_order': False, 'shape': (3, 2), }", "Read error on "},
    };
    for (const bad& c : cases) {
        SCOPED_TRACE(c.dictionary);
        std::string said = said_while([&] {
            EXPECT_EQ(read_file(read_numpy, npy("bad.npy", c.dictionary, {0, 0})), -1);
        });
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
    // A header longer than the 8192-byte header area.
    std::string said = said_while([&] {
        EXPECT_EQ(
            read_file(read_numpy,
                      npy("long.npy", dict("<u2", "(1, 1)") + std::string(9000, ' '), {0, 0})),
            -1);
    });
    EXPECT_NE(said.find("NumPy header"), std::string::npos) << said;
}

}  // namespace

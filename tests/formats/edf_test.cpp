#include <cmath>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/load_state.h"
#include "core/raw_layout.h"
#include "formats/edf.h"
#include "tests/formats/array_support.h"

using namespace array_test;

namespace {

class Edf : public ArrayReader {
protected:
    // An EDF file: "{", the lines, blanks up to header_bytes - 2, "}\n", data.
    std::string edf(const std::string& name, const std::string& lines, size_t header_bytes,
                    const std::vector<unsigned char>& data)
    {
        std::string header = "{\n" + lines;
        header.resize(header_bytes - 2, ' ');
        header += "}\n";
        std::vector<unsigned char> bytes(header.begin(), header.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return made(name, bytes);
    }
    static std::vector<unsigned char> u16_data(std::initializer_list<uint16_t> values)
    {
        std::vector<unsigned char> bytes(values.size() * 2);
        size_t at = 0;
        for (uint16_t v : values) {
            bytes[at++] = uint8_t(v);
            bytes[at++] = uint8_t(v >> 8);
        }
        return bytes;
    }
    template <typename T>
    static std::vector<unsigned char> raw(std::initializer_list<T> values)
    {
        std::vector<unsigned char> bytes(values.size() * sizeof(T));
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    }
};

// fabio's files, both byte orders and every element type: the values of
// fabio's own array by the EDF rules (big-endian ones need no swap option).
TEST_F(Edf, ReadsFabioFilesAsFabioReadsThem)
{
    std::vector<fixture_image> images = manifest("edf");
    ASSERT_GE(images.size(), 13u);
    for (const fixture_image& image : images) {
        SCOPED_TRACE(image.file);
        ASSERT_EQ(read_file(read_edf, fixture(image.file)), 1);
        EXPECT_EQ(main_image.total_pixels_x, image.width);
        EXPECT_EQ(main_image.total_pixels_y, image.height);
        EXPECT_EQ(pixels(main_image), expected_values(image.expected));
        EXPECT_EQ(file_type, 12);
    }
}

TEST_F(Edf, TakesGeometryAndBeamCentreFromTheHeader)
{
    ASSERT_EQ(read_file(read_edf, fixture("edf_u16_le.edf")), 1);
    EXPECT_FLOAT_EQ(main_image.distance, 250.0f);
    EXPECT_FLOAT_EQ(main_image.lambda, 1.0f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.075f);
    EXPECT_DOUBLE_EQ(detector_twotheta, 12.5);
    EXPECT_DOUBLE_EQ(beam_x_px, 3.5);
    EXPECT_DOUBLE_EQ(beam_y_px, 1.25);
    EXPECT_EQ(beam_center_known, 1);
    EXPECT_EQ(main_image.overflow_pixels, 0);
    EXPECT_EQ(header_overload, ovf_value);
    std::string text = header_text;
    EXPECT_EQ(text.rfind("path\n\nEDF_DataBlockID", 0), 0u) << text;
    EXPECT_NE(text.find("SampleDistance = 0.25 ;\n"), std::string::npos);
    EXPECT_EQ(text.find('}'), std::string::npos);

    // Fixed values stay; "-swap_beam_center" and "-flip_beam" H and V.
    fix_distance = fix_wavelength = fix_pixelsize = fix_twotheta = 1;
    detector_distance = 90.0, xray_wavelength = 0.9, pixelsize = 0.1, detector_twotheta = 3.0;
    swap_beam_center = 1;
    flip_beam = 3;
    ASSERT_EQ(read_file(read_edf, fixture("edf_u16_le.edf")), 1);
    EXPECT_FLOAT_EQ(main_image.distance, 90.0f);
    EXPECT_FLOAT_EQ(main_image.lambda, 0.9f);
    EXPECT_FLOAT_EQ(main_image.p_x, 0.1f);
    EXPECT_DOUBLE_EQ(detector_twotheta, 3.0);
    EXPECT_DOUBLE_EQ(beam_y_px, 3.0 - 3.5);   // height - Center_1
    EXPECT_DOUBLE_EQ(beam_x_px, 7.0 - 1.25);  // width - Center_2

    // No centre in the header: -1, -1; a fixed centre is left alone.
    ASSERT_EQ(read_file(read_edf, fixture("edf_i32_le.edf")), 1);
    EXPECT_DOUBLE_EQ(beam_x_px, -1.0);
    EXPECT_DOUBLE_EQ(beam_y_px, -1.0);
    fix_beam_center = 1;
    beam_x_px = 5.0;
    ASSERT_EQ(read_file(read_edf, fixture("edf_u16_le.edf")), 1);
    EXPECT_DOUBLE_EQ(beam_x_px, 5.0);
    detector_distance = 100.0, xray_wavelength = 1.5418, pixelsize = 0.0707, detector_twotheta = 0.0;
}

TEST_F(Edf, HeaderEndsWithTheBlockHoldingTheFirstUnescapedBrace)
{
    std::string dims = "Dim_1 = 2 ;\nDim_2 = 1 ;\n";
    // The brace in the fourth block: the data start at byte 2048.
    std::string path = edf("fourth.edf", dims, 2048, u16_data({7, 65535}));
    ASSERT_EQ(read_file(read_edf, path), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{7, 65535}));

    // "\}" in a value: the next block is read as header and searched from its
    // start, so the real brace of the first block is not seen.
    std::vector<unsigned char> second_block(512, ' ');
    second_block[510] = '}';
    second_block[511] = '\n';
    std::vector<unsigned char> data = second_block;
    std::vector<unsigned char> values = u16_data({1, 2});
    data.insert(data.end(), values.begin(), values.end());
    path = edf("escaped.edf", dims + "Title = a\\} b ;\n", 512, data);
    ASSERT_EQ(read_file(read_edf, path), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{1, 2}));

    // No brace within 156 blocks: refused.
    std::vector<unsigned char> endless(79872 + 512, ' ');
    endless[0] = '{';
    std::string said =
        said_while([&] { EXPECT_EQ(read_file(read_edf, made("endless.edf", endless)), -1); });
    EXPECT_NE(said.find("error reading header of"), std::string::npos) << said;
}

TEST_F(Edf, DataTypesOutsideTheTable)
{
    std::string dims = "Dim_1 = 2 ;\nDim_2 = 1 ;\n";
    std::string said = said_while([&] {
        EXPECT_EQ(read_file(read_edf, edf("s64.edf", dims + "DataType = Signed64 ;\n", 512,
                                          raw<int64_t>({1, 2}))),
                  -1);
    });
    EXPECT_NE(said.find("Can't read 8 byte data with QELM_TYPE of 4 bytes.\n"), std::string::npos);

    // An unknown name: a warning, read as 2-byte unsigned whatever came before.
    said = said_while([&] {
        EXPECT_EQ(read_file(read_edf,
                            edf("odd.edf", dims + "DataType = FloatValue ;\nDataType = Weird ;\n",
                                512, u16_data({3, 40000}))),
                  1);
    });
    EXPECT_NE(said.find("\nWarning: DataType = Weird ;\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Using UnsignedShort."), std::string::npos);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{3, 40000}));
}

TEST_F(Edf, FloatImagesAreStretchedOnlyOutsideTheUsualRange)
{
    std::string header = "Dim_1 = 3 ;\nDim_2 = 1 ;\nDataType = FloatValue ;\n";
    // An all-zero image stays zero (there is no largest value to scale by).
    std::string said = said_while([&] {
        ASSERT_EQ(
            read_file(read_edf, edf("zero.edf", header, 512, raw<float>({0.0f, -0.0f, 0.0f}))), 1);
    });
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(said.find("Float Max"), std::string::npos) << said;

    // Largest value 50: stretched to 65000 and reported.
    said = said_while([&] {
        ASSERT_EQ(
            read_file(read_edf, edf("small.edf", header, 512, raw<float>({50.0f, -25.0f, 0.3f}))),
            1);
    });
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{65000, -32500, 390}));
    EXPECT_NE(said.find("Float Max: 50, Scale to 65000\n"), std::string::npos) << said;

    // Within 100 .. 1000000: truncated; NaN and infinity give defined values.
    ASSERT_EQ(read_file(read_edf, edf("mid.edf", header, 512, raw<float>({-2.7f, 60000.9f, NAN}))),
              1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{-2, 60000, 0}));

    // With "-offset" and "-iscale" nothing is stretched.
    ioffset = 1;
    iscale = 2.0;
    ASSERT_EQ(
        read_file(read_edf, edf("scaled.edf", header, 512, raw<float>({-2.7f, 10.0f, 1e30f}))), 1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{-3, 22, INT32_MAX}));
}

TEST_F(Edf, SwapOptionsActOnTopOfTheDeclaredOrder)
{
    swap_bytes = 1;  // undoes the swap of a big-endian 16-bit file
    ASSERT_EQ(read_file(read_edf, fixture("edf_u16_be.edf")), 1);
    std::vector<int32_t> expected = expected_values("edf_u16_be.i32");
    for (int32_t& v : expected) v = ((v & 0xff) << 8) | (v >> 8);
    EXPECT_EQ(pixels(main_image), expected);

    swap_bytes = 0;
    swap_words = 1;  // a big-endian 32-bit file gets its halves exchanged again
    ASSERT_EQ(read_file(read_edf, fixture("edf_i32_be.edf")), 1);
    expected = expected_values("edf_i32_be.i32");
    for (int32_t& v : expected) v = int32_t(uint32_t(v) << 16 | uint32_t(v) >> 16);
    EXPECT_EQ(pixels(main_image), expected);
}

TEST_F(Edf, ScaleAndOffsetOfIntegers)
{
    iscale = 0.5;
    ioffset = 10;
    ASSERT_EQ(read_file(read_edf,
                        edf("u16.edf", "Dim_1 = 3 ;\nDim_2 = 1 ;\n", 512, u16_data({0, 1, 65535}))),
              1);
    EXPECT_EQ(pixels(main_image), (std::vector<int32_t>{5, 5, 32772}));
}

TEST_F(Edf, BadFilesFailWithoutHarm)
{
    // Every cut of every fixture.
    for (const fixture_image& image : manifest("edf")) {
        std::vector<unsigned char> bytes = read_bytes(fixture(image.file));
        for (size_t cut : cut_points(bytes.size())) {
            SCOPED_TRACE(image.file + " cut at " + std::to_string(cut));
            std::vector<unsigned char> part(bytes.begin(), bytes.begin() + long(cut));
            said_while([&] { EXPECT_EQ(read_file(read_edf, made("cut.edf", part)), -1); });
        }
    }
    // Sizes that no image has.
    for (const char* dims :
         {"Dim_1 = 99999999 ;\nDim_2 = 99999999 ;\n", "Dim_1 = -5 ;\nDim_2 = 3 ;\n",
          "Dim_2 = 3 ;\n", "Dim_1 = 9223372036854775807 ;\nDim_2 = 2 ;\n"}) {
        SCOPED_TRACE(dims);
        std::string said =
            said_while([&] { EXPECT_EQ(read_file(read_edf, edf("size.edf", dims, 512, {})), -1); });
        EXPECT_NE(said.find(" pixels.\n"), std::string::npos) << said;
    }
    // A further frame of another size than the first.
    ASSERT_EQ(read_file(read_edf, fixture("edf_u16_le.edf")), 1);
    ASSERT_EQ(alloc_tmp_idata(21), 1);
    std::string said = said_while([&] {
        EXPECT_EQ(read_file(read_edf,
                            edf("other.edf", "Dim_1 = 3 ;\nDim_2 = 7 ;\n", 512,
                                std::vector<unsigned char>(42)),
                            mar2),
                  -1);
    });
    EXPECT_NE(said.find("qelm: error: file1: 7 x 3, file2: 3 x 7\n"), std::string::npos) << said;
    ASSERT_EQ(read_file(read_edf, fixture("edf_u16_le.edf"), mar2), 1);
    EXPECT_EQ(pixels(mar2), expected_values("edf_u16_le.i32"));
}

}  // namespace

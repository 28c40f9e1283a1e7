#include "formats/smv_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/raw_layout.h"

namespace {

std::string value_of(const char* key, const char* text)
{
    char out[smv_value_size];
    get_smv_value(key, out, text);
    return out;
}

// A header buffer holding text, with zeros behind it.
void load(char* buffer, const std::string& text)
{
    std::memset(buffer, 0, smv_header_capacity);
    std::memcpy(buffer, text.data(), text.size());
}

TEST(SmvHeader, DefaultHeaderIsOneBlockWithTheImageSize)
{
    image_nx = image_ny = 3072;
    make_smv_header();
    EXPECT_EQ(std::strlen(smv_header), 512u);
    const std::string start =
        "{\nHEADER_BYTES=  512;\nCOMMENT=Written by qelm;\nDIM=2;\nSIZE1=3072;\nSIZE2=3072;\n"
        "TYPE=unsigned_short;\nBYTE_ORDER=little_endian;\n}\f\n";
    EXPECT_EQ(std::string(smv_header, start.size()), start);
    EXPECT_EQ(std::string(smv_header + start.size()), std::string(512 - start.size(), '\n'));
    EXPECT_EQ(value_of("SIZE1", smv_header), "3072");
    EXPECT_EQ(value_of("TYPE", smv_header), "unsigned_short");
}

TEST(SmvHeader, LookupMatchesWholeKeysBeforeTheBraceAndTakesTheLast)
{
    static char text[smv_header_capacity];
    load(text,
         "{\nXDIM=5;\ndim=4;\nDIM=2;\nDISTANCE=100;\nDISTANCE=200;\nOPEN=to the end\n"
         "}\nAFTER=1;\n");
    EXPECT_EQ(value_of("DIM", text), "2");         // not XDIM, not dim
    EXPECT_EQ(value_of("DISTANCE", text), "200");  // the last line wins
    EXPECT_EQ(value_of("AFTER", text), "");        // after the first "}"
    EXPECT_EQ(value_of("MISSING", text), "");
    load(text, "{\nOPEN=no semicolon");
    EXPECT_EQ(value_of("OPEN", text), "no semicolon");
    load(text, "}\nDIM=2;\n");
    EXPECT_EQ(value_of("DIM", text), "");
    load(text, "{\nLONG=" + std::string(400, 'v') + ";\n}");
    EXPECT_EQ(value_of("LONG", text), std::string(255, 'v'));
}

TEST(SmvHeader, PutInsertsAtTheBraceAndPadsToFourBytes)
{
    image_nx = image_ny = 100;
    make_smv_header();
    const char* brace = std::strchr(smv_header, '}');
    size_t at = size_t(brace - smv_header);
    put_smv_value("DISTANCE", "100.000", smv_header);
    const std::string line = "DISTANCE=100.000;\n}\f\n";
    EXPECT_EQ(std::string(smv_header + at, line.size()), line);
    size_t end = at + line.size();
    while (end % 4) EXPECT_EQ(smv_header[end++], ' ');
    EXPECT_EQ(std::string(smv_header + 14, 7), "=  512;");  // below 513: field unchanged
    put_smv_value("DISTANCE", "250.000", smv_header);
    EXPECT_EQ(value_of("DISTANCE", smv_header), "250.000");
    EXPECT_EQ(std::string(smv_header).find("DISTANCE=250.000;\n}\f\n"), at);  // in the old line's place
    EXPECT_EQ(std::string(smv_header).find("DISTANCE=100.000;"), std::string::npos);
}

// A put over a key the header holds: the first line of the key (as the reader
// takes keys) gets the value in its place, later lines of it go, and every
// other line stays as it was.
TEST(SmvHeader, PutReplacesTheKeyInPlaceAndDropsItsRepeats)
{
    struct put_case {
        const char* header;
        const char* key;
        const char* value;
        const char* want;  // the header up to and with its "}"
    };
    const put_case cases[] = {
        {"{\nA=1;\nTYPE=unsigned_short;\nB=2;\n}\f\n", "TYPE", "long_integer",
         "{\nA=1;\nTYPE=long_integer;\nB=2;\n}"},
        {"{\nBEAM_CENTER_X=45.322;\nC=3;\nBEAM_CENTER_X=45.32;\nD=4;\nBEAM_CENTER_X=1;\n}\f\n",
         "BEAM_CENTER_X", "45.30", "{\nBEAM_CENTER_X=45.30;\nC=3;\nD=4;\n}"},
        {"{\n  type = unsigned_short;\nXTYPE=1;\nTYPES=2;\nCOMMENT=TYPE=3;\n}\f\n", "TYPE", "x",
         "{\nTYPE=x;\nXTYPE=1;\nTYPES=2;\nCOMMENT=TYPE=3;\n}"},
        {"{\nA=1;\nno key here\n}\nTYPE=after;\n", "TYPE", "x", "{\nA=1;\nno key here\nTYPE=x;\n}"},
        {"{\nDISTANCE=100;\nDISTANCE=200;\n}\f\n", "DISTANCE", "150.000", "{\nDISTANCE=150.000;\n}"},
    };
    static char text[smv_header_capacity];
    for (const put_case& c : cases) {
        load(text, c.header);
        put_smv_value(c.key, c.value, text);
        const std::string after(text);
        EXPECT_EQ(after.substr(0, std::strlen(c.want)), c.want) << c.header;
        EXPECT_EQ(after.substr(std::strlen(c.want), 2), "\f\n") << c.header;
        EXPECT_EQ(value_of(c.key, text), c.value) << c.header;
        pad_smv_header(text, 512);
        EXPECT_EQ(std::strlen(text), 512u) << c.header;
    }
}

// Only a "}" at a line start ends the header: one inside a value before SIZE1
// must not make a crop's new size land outside the header.
TEST(SmvHeader, BraceInsideAValueEndsNothing)
{
    static char text[smv_header_capacity];
    load(text, "{\nHEADER_BYTES=  512;\nCOMMENT=a}b;\nSIZE1=100;\n}\f\n");
    EXPECT_EQ(value_of("SIZE1", text), "100");
    put_smv_value("SIZE1", "50", text);
    EXPECT_EQ(value_of("SIZE1", text), "50");
    EXPECT_NE(std::string(text).find("COMMENT=a}b;\nSIZE1=50;\n}"), std::string::npos) << text;
    pad_smv_header(text, 512);
    EXPECT_EQ(std::strlen(text), 512u);
}

TEST(SmvHeader, PutPastOneBlockWritesTheLength)
{
    image_nx = image_ny = 100;
    make_smv_header();
    std::string long_value(500, 'c');
    put_smv_value("COMMENT", long_value.c_str(), smv_header);
    size_t end = std::string(smv_header).find("}\f\n") + 3;
    while (end % 4) end++;
    char field[32];
    std::snprintf(field, sizeof field, "%5zu", end);
    EXPECT_EQ(std::string(smv_header + 15, 5), field);
}

TEST(SmvHeader, PadRoundsUpToBlocksAndRewritesTheField)
{
    static char text[smv_header_capacity];
    // The form feed and newline end at byte 600: padded to 1024.
    std::string head = "{\nHEADER_BYTES=  512;\n";
    std::string body = head + std::string(600 - 3 - head.size() - 1, 'k') + "\n}";
    load(text, body);
    pad_smv_header(text, 512);
    EXPECT_EQ(std::strlen(text), 1024u);
    EXPECT_EQ(std::string(text + 15, 6), " 1024;");
    EXPECT_EQ(std::string(text + 598, 2), "\f\n");
    EXPECT_EQ(text[600], ' ');

    // A six-digit value: five characters rewritten, the sixth digit blanked.
    load(text, "{\nHEADER_BYTES=102400;\nDIM=2;\n}");
    pad_smv_header(text, 512);
    EXPECT_EQ(std::string(text + 14, 9), "=  512 ;\n");

    // No "}": one is added with a newline before it.
    load(text, "{\nHEADER_BYTES=  512;\nDIM=2;");
    pad_smv_header(text, 512);
    EXPECT_EQ(std::string(text, 32), "{\nHEADER_BYTES=  512;\nDIM=2;\n}\f\n");
    EXPECT_EQ(std::strlen(text), 512u);
}

TEST(SmvHeader, AppendsStayInsideTheBuffer)
{
    image_nx = image_ny = 10;
    make_smv_header();
    std::string value(4000, 'z');
    for (int i = 0; i < 40; i++) put_smv_value(("FILL" + std::to_string(i)).c_str(), value.c_str(), smv_header);
    pad_smv_header(smv_header, 512);
    size_t n = std::strlen(smv_header);
    EXPECT_LT(n, size_t(smv_header_capacity));
    EXPECT_EQ(n % 512, 0u);
    EXPECT_EQ(std::atoi(smv_header + 15), int(n));
}

}  // namespace

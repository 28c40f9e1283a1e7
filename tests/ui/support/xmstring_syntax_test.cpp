// The "::" segment syntax and table splitting of the compound-string
// converters, parsed without a display.
#include "ui/support/xmstring_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// One segment as text: "#tag", the quoted text, "R" for right-to-left, "|" for a separator.
std::string describe(const std::vector<xm_segment>& segments)
{
    std::string out;
    for (const xm_segment& s : segments) {
        if (!out.empty()) out += ' ';
        out += '{';
        if (!s.tag.empty()) out += "#" + narrow(s.tag);
        out += "\"" + narrow(s.text) + "\"";
        if (s.right_to_left) out += " R";
        if (s.separator) out += " |";
        out += '}';
    }
    return out;
}

TEST(SegmentSyntax, HeadersTagsOptionsAndTexts)
{
    const struct {
        const wchar_t* text;  // what follows the leading "::"
        const char* segments;
    } cases[] = {
        {L"", ""},
        {L"plain text", "{\"plain text\"}"},
        {L"a#b:c\"d", "{\"a#b:c\"d\"}"},  // delimiters inside plain text are ordinary
        {L"#tag\"text\"", "{#tag\"text\"}"},
        {L"#tag", "{#tag\"\"}"},
        {L"#\"x\"", "{\"x\"}"},  // an empty tag is the default tag
        {L"\"one\" \"two\"", "{\"one\"} {\" \"two\"\"}"},  // a blank starts plain text
        {L"\"one\":t\"two\"", "{\"one\"} {\"two\" |}"},     // the separator follows its own segment's text
        {L":t\"one\"\"two\"", "{\"one\" |} {\"two\"}"},
        {L"\"one\":r\"two\"three", "{\"one\"} {\"two\" R} {\"three\"}"},
        {L":T:r\"x\"", "{\"x\" R |}"},
        {L":1:L\"x\"", "{\"x\" |}"},
        {L":f:R\"x\"", "{\"x\" R}"},
        {L":t:x\"y\"", "{\"\" |} {\"y\"}"},  // ":" and another letter after t begin the next segment
        {L":\"x\"", "{\"\"}"},  // the character after ":" is passed over, even a quote
        {L":R\"x\"", "{\"x\" R}"},
        {L":q#tag\"x\"", "{#tag\"x\"}"},    // an unknown option character is passed over
        {L"#a#b\"x\"", "{#a\"\"} {#b\"x\"}"},  // a second tag starts the next segment
        {L":r:t\"x\"", "{\"\" R} {\"x\" |}"},  // so does a second option group
        {L"#t:r\"x\"", "{#t\"x\" R}"},
        {L":r#t\"x\"", "{#t\"x\" R}"},
        {L"\"never closed", "{\"never closed\"}"},
        {L"\"a\\\"b\"c", "{\"a\\\"b\"} {\"c\"}"},  // an escaped quote does not close
        {L"\"a\\\\\"c", "{\"a\\\\\"} {\"c\"}"},     // an escaped backslash does not escape the quote
        {L"#t\\#g\"x\"", "{#t\\#g\"x\"}"},          // backslashes stay in tags
        {L"xyz ab ", "{\"xyz ab \"}"},
        {L"  #t\"x\"", "{\"  #t\"x\"\"}"},
        {L"\"\"", "{\"\"}"},
        {L":", "{\"\"}"},
        {L"\"x\"\\", "{\"x\"} {\"\\\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(parse_xm_segments(c.text)), c.segments) << narrow(c.text);
}

TEST(SegmentSyntax, EscapesDecodeToCharacters)
{
    EXPECT_EQ(decode_xm_escapes(L"a\\nb\\tc\\rd\\fe\\vf"), L"a\nb\tc\rd\fe\vf");
    EXPECT_EQ(decode_xm_escapes(L"\\\"q\\\\\\x"), L"\"q\\x");
    EXPECT_EQ(decode_xm_escapes(L"end\\"), L"end\\");
    EXPECT_EQ(decode_xm_escapes(L""), L"");
}

TEST(TableSplitting, PiecesAtCommasAndNewlinesOutsideQuotes)
{
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one,two", {"one", "two"}},
        {"\"one, two\",three", {"\"one, two\"", "three"}},
        {"one,", {"one", ""}},
        {",", {"", ""}},
        {"a\nb", {"a", "b"}},
        {"a\\,b,c", {"a\\,b", "c"}},
        {"a\\", {"a\\"}},
        {"\"open,still", {"\"open,still"}},
        {"::#t\"x\",y", {"::#t\"x\"", "y"}},
        {"\xff,\xfe", {"\xff", "\xfe"}},  // bytes that begin no character count one each
    };
    for (const auto& c : cases) EXPECT_EQ(split_xm_table(c.text), c.pieces) << c.text;
}

}  // namespace

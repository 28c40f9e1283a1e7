// Reading socket commands: the command words in their order, the arguments
// and the checks on every number from the wire.
#include "remote/parse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What a case prints as: its command text with the line end shown.
void print_text(const char* text, std::ostream* os)
{
    // The std::string in the last arm gives the whole conditional one type; a bare char beside the
    // string literals would not compile. Bytes other than the three escaped ones are written
    // unchanged.
    for (const char* c = text; *c; c++) *os << (*c == '\n' ? "\\n" : *c == '\r' ? "\\r" : *c == '\t' ? "\\t" : std::string(1, *c));
}

// Case names from the command text (letters, digits and underscores only), so
// the listed tests read as what they parse.
template <class T>
std::string text_name(const testing::TestParamInfo<T>& info)
{
    // GoogleTest needs distinct names within a suite, and different texts can reduce to the same
    // letters, so the index goes first. At index 1, "slab -3 \t\n" becomes "c1_slab__3___"; an
    // empty text still gets a valid name, "c0_".
    std::string name = "c" + std::to_string(info.index) + "_";
    // The limit of 40 counts the prefix too. The cast matters because isalnum is undefined for a
    // negative char.
    for (const char* c = info.param.text; *c && name.size() < 40; c++)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

struct word_case {
    const char* text;
    socket_command command;
    const char* argument;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const word_case& c, std::ostream* os) { print_text(c.text, os); }

class ParseWords : public testing::TestWithParam<word_case> {};

TEST_P(ParseWords, MatchesTheCommandAndArgument)
{
    parsed_command c = parse_command(GetParam().text);
    // Compared as ints so that a failure prints the two command numbers.
    EXPECT_EQ(int(c.command), int(GetParam().command)) << GetParam().text;
    EXPECT_EQ(c.argument, GetParam().argument) << GetParam().text;
}

// Command words match whole and without regard to case: "load_imagex" is bad input. Blanks before
// the word and the line end are dropped, but blanks after the argument stay ("a.img  ").
// "padsmooth" is another word for set_weak_data. A line of three numbers is a spot whose first
// number stands in the command word's place, so the argument holds just the other two; two numbers
// are bad input. An empty line is none, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWords,
    testing::Values(word_case{"", socket_command::none, ""},
                    word_case{"LOAD_Image b.img\n", socket_command::load_image, "b.img"},
                    word_case{"  load_image a.img  \n", socket_command::load_image, "a.img  "},
                    word_case{"load_image\ta b\r\n", socket_command::load_image, "a b"},
                    word_case{"load_image\n", socket_command::load_image, ""},
                    word_case{"padsmooth 1", socket_command::set_weak_data, "1"},
                    word_case{"slabs 3\n", socket_command::slabs, "3"},
                    word_case{"QELM_EXEC_COMMAND\n", socket_command::exec_token, ""},
                    word_case{"end_of_pack\n", socket_command::end_of_pack, ""},
                    word_case{"exit", socket_command::exit, ""},
                    word_case{"load_imagex a\n", socket_command::bad_input, "a"},
                    word_case{"1 2\n", socket_command::bad_input, "2"},
                    word_case{"10.5 20.25 3\n", socket_command::spot, "20.25 3"}),
    text_name<word_case>);

TEST(ParseLength, ThousandTwentyThreeCharactersRun)
{
    // The 14 taken off are the 13 characters of "print_header " and the line end: 13 + 1009 + 1 =
    // 1023, the longest line that still runs.
    std::string ok = "print_header " + std::string(1023 - 14, 'x') + "\n";
    ASSERT_EQ(ok.size(), 1023u);
    EXPECT_EQ(parse_command(ok.c_str()).command, socket_command::print_header);
    // One character more, 1024 with the line end, turns the whole line into bad input; it is not
    // cut short and run.
    std::string long_one = "print_header " + std::string(1024 - 14, 'x') + "\n";
    EXPECT_EQ(parse_command(long_one.c_str()).command, socket_command::bad_input);
}

// Colours and windows share the one choice field, so a case's expected value comes from the list
// that belongs to its command.
struct keyword_case {
    const char* text;
    int choice;
};
void PrintTo(const keyword_case& c, std::ostream* os) { print_text(c.text, os); }

class ParseKeywords : public testing::TestWithParam<keyword_case> {};

// The typed word has to begin with the whole keyword and may run on past it: "Controls" gives
// window_control. It does not work the other way round, so the shortened "Gra" and "mag" are
// unknown.
TEST_P(ParseKeywords, PrefixesWithoutRegardToCase)
{
    EXPECT_EQ(parse_command(GetParam().text).choice, GetParam().choice) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseKeywords,
                         testing::Values(keyword_case{"colors grayscale\n", colour_gray},
                                         keyword_case{"colors HEAT\n", colour_heat},
                                         keyword_case{"colors rainbow\n", colour_rainbow},
                                         keyword_case{"colors Invert\n", colour_invert},
                                         keyword_case{"colors Gra\n", unknown_colour},
                                         keyword_case{"raise_window mag\n", unknown_window},
                                         keyword_case{"raise_window magnify\n", window_magnify},
                                         keyword_case{"lower_window LOAD\n", window_load},
                                         keyword_case{"raise_window Line\n", window_line},
                                         keyword_case{"raise_window Controls\n", window_control},
                                         keyword_case{"raise_window image\n", window_image}),
    text_name<keyword_case>);

// The slabs a slab command asks for, against the stack shown (slab 4 of
// 10, one slab thick, in force; total 0 when no image is shown): refused in
// the readers' words with the line, or taken as asked.
TEST(ParseNumbers, SlabRequestsAgainstTheStack)
{
    // With first slab 3 (counted from 0) in force, 7 slabs end exactly at 3 + 7 = 10 and are
    // taken, while 8 reach 11 and are refused. For 11 slabs the range message comes before the one
    // about the sum. With total 0 there is no upper limit, so "slab 99" is taken, but numbers
    // below 1 are still refused. A line without a line end gets one in the message.
    const struct {
        const char* text;
        int total;
        // The first slab counts from 0 while the command counts from 1, so "slab 10" asks for 9.
        // The lowest int also gives -1: subtracting 1 from it would overflow.
        int first_slab, thickness;  // asked
        const char* refusal;        // "" when taken
    } cases[] = {
        {"slab 10\n", 10, 9, 1, ""},
        {"slab 11\n", 10, 10, 1, "WARNING: Bad slab value. Range is 1 - 10\nInput: slab 11\n"},
        {"set_slab 0\n", 10, -1, 1, "WARNING: Bad slab value. Range is 1 - 10\nInput: set_slab 0\n"},
        {"slab -2147483648", 10, -1, 1, "WARNING: Bad slab value. Range is 1 - 10\nInput: slab -2147483648\n"},
        {"slabs 7\n", 10, 3, 7, ""},
        {"slabs 8\n", 10, 3, 8, "WARNING: current_slab + slab_thickness > total_slabs\nInput: slabs 8\n"},
        {"set_slabs 11\n", 10, 3, 11, "WARNING: Bad slab thickness. Range is 1 - 10\nInput: set_slabs 11\n"},
        {"slabs -5\n", 10, 3, -5, "WARNING: Bad slab thickness. Range is 1 - 10\nInput: slabs -5\n"},
        {"slab 2\n", 1, 1, 1, "WARNING: Bad slab value. Range is 1 - 1\nInput: slab 2\n"},
        {"slab 99\n", 0, 98, 1, ""},
        {"slab 0\n", 0, -1, 1, "Slab must be greater than 0\nInput: slab 0\n"},
        {"slabs 0\n", 0, 3, 0, "Slabs must be greater than 0\nInput: slabs 0\n"},
    };
    for (const auto& k : cases) {
        const parsed_command c = parse_command(k.text);
        // Parsing accepts any whole number here, even 0 or -5, because the valid range depends on
        // the stack, which the parser is not given. The range check is left to slab_refusal.
        ASSERT_FALSE(c.refused) << k.text;
        // 3 and 1 are the first slab and thickness in force. Whichever of them the command does
        // not set is carried over: "slab 10" keeps thickness 1, and "slabs 7" keeps first slab 3.
        const slab_request r = requested_slabs(c, 3, 1);
        EXPECT_EQ(r.first_slab, k.first_slab) << k.text;
        // The request holds the number as asked, even one that is then refused: "slabs -5" gives
        // -5, not a clamped value.
        EXPECT_EQ(r.thickness, k.thickness) << k.text;
        EXPECT_EQ(slab_refusal(r, k.total, k.text), k.refusal) << k.text;
    }
    // A group below 1 is raised to 1 instead of being refused, and 99 passes unchanged.
    for (int n : {-3, 0, 1, 99}) EXPECT_EQ(requested_group(n), n < 1 ? 1 : n) << n;
}

// Every command that takes numbers: taken when its argument is exactly the
// numbers, each in range; otherwise refused with a message echoing the line.
struct taken_case {
    const char* text;
    bool refused;
    // For a command with two numbers this is the first: 5 for "box 5 -1".
    int number;                 // when taken
    const char* refusal_start;  // when refused
};
void PrintTo(const taken_case& c, std::ostream* os) { print_text(c.text, os); }

class ParseTakesNumbers : public testing::TestWithParam<taken_case> {};

TEST_P(ParseTakesNumbers, TakesOrRefusesTheLine)
{
    const taken_case& t = GetParam();
    parsed_command c = parse_command(t.text);
    // An assertion that ends the test, since the checks below read either the number or the
    // refusal, depending on this answer.
    ASSERT_EQ(c.refused, t.refused) << c.refusal;
    if (!t.refused) {
        EXPECT_EQ(c.number, t.number);
        return;
    }
    // Comparing just the first strlen characters makes this a prefix test, so a case can give as
    // much of the message as matters to it.
    EXPECT_EQ(c.refusal.compare(0, std::strlen(t.refusal_start), t.refusal_start), 0) << c.refusal;
    std::string line = t.text;
    // The echoed line ends in a line end even when the command came without one, as "slab x" does.
    // back() needs a non-empty text, which each refused case has.
    if (line.back() != '\n') line += '\n';
    // 8 is the length of "\nInput: ". What follows has to equal the line exactly, including blanks
    // such as the one in "lower_window \n".
    EXPECT_EQ(c.refusal.substr(c.refusal.find("\nInput: ") + 8), line) << "the line is named";
}

// Starts with a blank because the command word, as it was typed, goes in front.
constexpr char whole_number[] = " takes a whole number from -2147483648 to 2147483647.";

// A sign must touch its digits: "+7" is taken, "- 7" is not. The int limits are tried from both
// sides, with 2147483647 taken and 2147483648 refused. A stride may be negative but not 0, even
// written "-0". Numbers must fill the argument, so "3x", "2.5" and a third number for box are
// refused, though trailing blanks are allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTakesNumbers,
    testing::Values(taken_case{"slab 7\n", false, 7, ""}, taken_case{"slab -3 \t\n", false, -3, ""},
                    taken_case{"stride -2\n", false, -2, ""}, taken_case{"slab +7\n", false, 7, ""},
                    taken_case{"contrast_max 2147483647\n", false, 2147483647, ""},
                    taken_case{"weak_data 2\n", false, 2, ""}, taken_case{"box 5 -1\n", false, 5, ""},
                    taken_case{"load_spots 0\n", false, 0, ""}, taken_case{"set_slabs 3\n", false, 3, ""},
                    taken_case{"slab 99999999999\n", true, 0, "error: slab"},
                    taken_case{"slabs x\n", true, 0, "error: slabs"},
                    taken_case{"set_slab\n", true, 0, "error: set_slab takes a whole number"},
                    taken_case{"set_slabs 2.5\n", true, 0, "error: set_slabs"},
                    taken_case{"stride 0\n", true, 0, "error: stride takes a whole number other than 0"},
                    taken_case{"stride -0\n", true, 0, "error: stride takes a whole number other than 0"},
                    taken_case{"slab - 7\n", true, 0, "error: slab"},
                    taken_case{"stride 2147483648\n", true, 0, "error: stride"},
                    taken_case{"stride\n", true, 0, "error: stride"},
                    taken_case{"contrast_min -2147483649\n", true, 0, "error: contrast_min"},
                    taken_case{"contrast_max 99999999999\n", true, 0, "error: contrast_max"},
                    taken_case{"group 3x\n", true, 0, "error: group"},
                    taken_case{"padsmooth\n", true, 0, "error: padsmooth"},
                    taken_case{"small_spots one\n", true, 0, "error: small_spots"},
                    taken_case{"box 5\n", true, 0, "error: box takes a width and a height"},
                    taken_case{"box 99999999999 5\n", true, 0, "error: box"},
                    taken_case{"box 1 2 3\n", true, 0, "error: box"},
                    taken_case{"load_spots 99999999999999\n", true, 0, "error: load_spots takes 0 to 1000000 spots."},
                    taken_case{"load_spots\n", true, 0, "error: load_spots"},
                    taken_case{"load_spots 2x\n", true, 0, "error: load_spots"},
                    taken_case{"rings 1,0\n", true, 0, "error: rings"},
                    taken_case{"rings 1.2.3\n", true, 0, "error: rings"},
                    taken_case{"slab x", true, 0, "error: slab"},
                    taken_case{"raise_window\n", true, 0, "error: raise_window needs a window name: Control, "},
                    taken_case{"lower_window \n", true, 0, "error: lower_window needs a window name"}),
    text_name<taken_case>);

TEST(ParseNumbers, RefusalsSayWhatIsTaken)
{
    // The whole message is compared here, not just its start. It repeats the command word in the
    // case it was typed, and an exponent does not make a whole number.
    EXPECT_EQ(parse_command("SLAB 1e3\n").refusal, std::string("error: SLAB") + whole_number + "\nInput: SLAB 1e3\n");
    // A resolution beyond the double range is no number either.
    EXPECT_TRUE(parse_command(("rings 1 " + std::string(400, '9') + "\n").c_str()).refused);
}

TEST(ParseNumbers, WireIntegers)
{
    int v = 0;
    const char* rest = nullptr;
    // Leading blanks are skipped and reading stops after the last digit, leaving rest at " x".
    // Text after the number is therefore no failure of this function; a caller that wants nothing
    // more has to look at rest.
    EXPECT_TRUE(read_wire_int("  -12 x", &v, &rest));
    EXPECT_EQ(v, -12);
    EXPECT_STREQ(rest, " x");
    EXPECT_TRUE(read_wire_int("+2147483647", &v));
    EXPECT_EQ(v, 2147483647);
    // One past each int limit, no digits at all, a sign apart from its digits, a letter first, and
    // a number too large even for 64 bits.
    for (const char* bad : {"2147483648", "-2147483649", "", "-", "+ 3", "x3", "99999999999999999999999"})
        EXPECT_FALSE(read_wire_int(bad, &v)) << bad;
}

TEST(ParseRings, ListsSortedLargestFirst)
{
    // Commas and blanks both separate the values, and the order typed does not matter.
    parsed_command c = parse_command("rings 2.5,3.1 1.8\n");
    EXPECT_EQ(c.rings, ring_request::list);
    EXPECT_EQ(c.ring_values, (std::vector<double>{3.1, 2.5, 1.8}));

    std::string forty = "rings";
    for (int i = 1; i <= 40; i++) forty += " " + std::to_string(i);
    c = parse_command((forty + "\n").c_str());
    // The list is cut to the first 32 values as typed and sorted afterwards, giving 32 down to 1.
    // Sorting before the cut would have kept 40 down to 9.
    std::vector<double> first_32;
    for (int i = 32; i >= 1; i--) first_32.push_back(i);
    EXPECT_EQ(c.ring_values, first_32);

    // Quotes around a value are ignored.
    c = parse_command("rings \"4\", 3\n");
    EXPECT_EQ(c.ring_values, (std::vector<double>{4, 3}));
    EXPECT_TRUE(parse_command("rings \"4\",0,-2 3\n").refused);  // a ring of no positive resolution has no radius

    EXPECT_EQ(parse_command("rings ON\n").rings, ring_request::on);
    EXPECT_EQ(parse_command("rings off\n").rings, ring_request::off);
    // A word other than on or off gives bad, and so does a missing argument; neither counts as an
    // empty list.
    EXPECT_EQ(parse_command("rings many\n").rings, ring_request::bad);
    EXPECT_EQ(parse_command("rings\n").rings, ring_request::bad);
}

// The spot-pack commands: what is taken and what is refused, with why.
struct spot_case {
    const char* text;
    // A refused line still carries the command it was recognised as, so both are checked.
    socket_command command;
    bool refused;
    const char* refusal_start;  // "" when taken
};
void PrintTo(const spot_case& c, std::ostream* os) { print_text(c.text, os); }

class ParseSpots : public testing::TestWithParam<spot_case> {};

TEST_P(ParseSpots, TakesOrRefuses)
{
    const spot_case& s = GetParam();
    parsed_command c = parse_command(s.text);
    EXPECT_EQ(int(c.command), int(s.command)) << s.text;
    EXPECT_EQ(c.refused, s.refused) << s.text;
    EXPECT_EQ(c.refusal.compare(0, std::string(s.refusal_start).size(), s.refusal_start), 0) << c.refusal;
    if (s.refused) {
        EXPECT_NE(c.refusal.find("\nInput: "), std::string::npos);
    }
}

// Type numbers run from 0 to 255 and load_spots counts up to 1000000; a size of 0 is taken, but a
// negative one or nan is not. "nan" and "inf" still read as numbers, so those lines count as spots
// and are refused for their values. A type of 256 is likewise a refused spot, whereas one too
// large for an int leaves the line no spot at all: it becomes bad input, with refused unset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSpots,
    testing::Values(spot_case{"define_type 3 t red t 10\n", socket_command::define_type, false, ""},
                    spot_case{"define_type 255 a x b 0\n", socket_command::define_type, false, ""},
                    spot_case{"define_type 256 t red t 10\n", socket_command::define_type, true,
                              "error: maximum of 256 spot types."},
                    spot_case{"define_type -1 t red t 10\n", socket_command::define_type, true, "error: define_type"},
                    spot_case{"define_type 3 t red\n", socket_command::define_type, true, "error: define_type"},
                    spot_case{"define_type 3 t red t nan\n", socket_command::define_type, true, "error: a spot size"},
                    spot_case{"define_type 3 t red t -4\n", socket_command::define_type, true, "error: a spot size"},
                    spot_case{"load_spots 2\n", socket_command::load_spots, false, ""},
                    spot_case{"load_spots\n", socket_command::load_spots, true, "error: load_spots"},
                    spot_case{"load_spots 1000000\n", socket_command::load_spots, false, ""},
                    spot_case{"load_spots -5\n", socket_command::load_spots, true, "error: load_spots"},
                    spot_case{"load_spots 1000001\n", socket_command::load_spots, true, "error: load_spots"},
                    spot_case{"nan 5 3\n", socket_command::spot, true, "error: a spot"},
                    spot_case{"1 inf 3\n", socket_command::spot, true, "error: a spot"},
                    spot_case{"1 2 256\n", socket_command::spot, true, "error: a spot"},
                    spot_case{"1 2 -1\n", socket_command::spot, true, "error: a spot"},
                    spot_case{"1 2 99999999999\n", socket_command::bad_input, false, ""}),
    text_name<spot_case>);

TEST(ParseSpotValues, FieldsOfTakenLines)
{
    parsed_command c = parse_command("define_type 3 any Red any 10.5\n");
    EXPECT_EQ(c.number, 3);
    // The colour is the third field and keeps its capitals.
    EXPECT_EQ(c.colour_word, "Red");
    EXPECT_FLOAT_EQ(c.size, 10.5f);
    // x comes from the first word of the line, where other lines have their command, and number
    // holds the spot's type.
    c = parse_command("10.5 20.25 3\n");
    EXPECT_FLOAT_EQ(c.x, 10.5f);
    EXPECT_FLOAT_EQ(c.y, 20.25f);
    EXPECT_EQ(c.number, 3);
    c = parse_command("box -1 -1\n");
    // -1 is a value that box accepts, so the flags, not the numbers, tell that both were given.
    EXPECT_TRUE(c.has_number && c.has_second);
    EXPECT_EQ(c.number, -1);
    EXPECT_EQ(c.second, -1);
}

// The ending may be tif or tiff in either case and needs no dot, as "atif" shows, but something
// must stand before it: "tif" alone is not enough. An earlier ".tif" in the name does not count.
TEST(ParseSave, TiffOnlyForLongerNamesEndingInTif)
{
    for (const char* tiff : {"s.tif", "S.TIFF", "atif", "x.Tiff"}) EXPECT_TRUE(wants_tiff(tiff)) << tiff;
    for (const char* jpeg : {"tif", "s.jpg", "s", "s.tif.jpg", "stdout"}) EXPECT_FALSE(wants_tiff(jpeg)) << jpeg;
}

TEST(ParseEcho, NonPrintableBytesInOctal)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. Bytes become three octal digits (0xff is 377), while line ends and tabs stay, and "%s"
    // passes through as plain text.
    EXPECT_EQ(printable_text("a\x01" "b\xff\n\t%s"), "a\\001b\\377\n\t%s");
}

}  // namespace

// The help texts and the manual page: the form of all thirteen texts (and
// that the form checker catches what it is there to catch), the manual page
// as groff and man read it, its version against the program's, every
// option it names against the option parser and every socket command against
// the interpreter's word table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/open.h"
#include "core/options.h"
#include "core/read.h"
#include "core/usage.h"
#include "remote/parse.h"
#include "tests/core/arguments.h"
#include "tests/run_qelm.h"
#include "tests/ui/help/help_form.h"
#include "ui/help/help_texts.h"

namespace {
using qelm_run::read_all;
using qelm_run::shell_word;

std::string output_of(const std::string& command)
{
    std::string path = qelm_run::run_stem("help_cmd");
    std::system((command + " >" + shell_word(path) + " 2>&1").c_str());
    std::string out = read_all(path);
    std::remove(path.c_str());
    return out;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(HelpTexts, EveryPageKeepsTheForm)
{
    for (int page = 0; page < help_text_count; page++)
        EXPECT_EQ(joined(help_form::check(help_texts[page], page == 0, page == 1 ? 2 : 1)), "") << "page " << page;
}

// A small manual page of the right form, and faults made in it or in a page.
const std::string good_manual =
    "\n NAME\n    qelm - a viewer\n \n SYNOPSIS\n    qelm [options]\n \n DESCRIPTION\n    Shows images.\n \n"
    " OPTIONS\n        -nx N\n           Pixels across.\n \n USAGE\n        f      Load Window\n"
    "               Raises it.\n \n SOCKET COMMANDS\n    Commands.\n \n        exit\n           Ends.\n \n"
    " EXAMPLES\n    Show one:\n        qelm a.img\n \n"
    " ENVIRONMENT VARIABLES\n        DISPLAY\n           The display.\n \n DIAGNOSTICS\n    None.\n \n"
    " SEE ALSO\n    xdpyinfo(1)\n";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(HelpTexts, FormCheckerCatchesEachFault)
{
    const std::string full(61, 'x');
    const struct {
        const char* what;
        std::string text;
        bool manual;
        int endings;
        const char* fault;  // "" for a text of the right form
    } cases[] = {
        {"a good page", "\n" + full.substr(0, 30) + " " + full.substr(0, 30) + "\nend.\n\nNext.\n", false, 1, ""},
        {"a good Control page", "\nText.\n\n", false, 2, ""},
        {"a good manual page", good_manual, true, 1, ""},
        {"a tab", "\nA\tb.\n", false, 1, "tab"},
        {"a byte above ASCII", "\nd\xc3\xa9j\xc3\xa0.\n", false, 1, "not printable ASCII"},
        {"no first empty line", "Text.\n", false, 1, "does not begin with a newline"},
        {"no newline at the end", "\nText.", false, 1, "does not end"},
        {"a Control page with one newline", "\nText.\n", false, 2, "does not end"},
        {"two newlines on another page", "\nText.\n\n", false, 1, "does not end"},
        {"a line of 62", "\n" + full + "y\n", false, 1, "longer than 61"},
        {"a ragged paragraph", "\nNot filled\nto the margin.\n", false, 1, "not justified"},
        {"two empty lines", "\nOne.\n\n\nTwo.\n", false, 1, "two empty lines"},
        {"a space on a page's empty line", "\nOne.\n \nTwo.\n", false, 1, "holding a space"},
        {"a truly empty line in the manual", replaced(good_manual, "\n \n", "\n\n"), true, 1, "without its space"},
        {"sections out of order", replaced(replaced(good_manual, " USAGE", " EXAMPLE_"), " EXAMPLES", " USAGE"),
         true, 1, "NAME ... SEE ALSO"},
        {"a missing section", replaced(good_manual, " DIAGNOSTICS\n    None.\n \n", ""), true, 1,
         "NAME ... SEE ALSO"},
        {"an option at column 7", replaced(good_manual, "        -nx", "       -nx"), true, 1, "entry's columns"},
        {"a key's text at column 14", replaced(good_manual, "f      Load", "f     Load"), true, 1,
         "not at column 15"},
        {"a body at column 5", replaced(good_manual, "    Shows", "     Shows"), true, 1, "page's columns"},
        {"a socket command's text at column 12", replaced(good_manual, "           Ends", "            Ends"), true,
         1, "socket section's columns"},
    };
    for (const auto& c : cases) {
        std::string faults = joined(help_form::check(c.text, c.manual, c.endings));
        if (!*c.fault)
            EXPECT_EQ(faults, "") << c.what;
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ":\n" << faults;
    }
}

// The lines of a section of the laid-out manual page, without the heading.
std::vector<std::string> manual_section(const std::string& name)
{
    std::vector<std::string> lines = help_form::split_lines(qelm_help_text), out;
    bool inside = false;
    for (const std::string& l : lines) {
        if (l.size() > 1 && l[0] == ' ' && l[1] != ' ') inside = l.substr(1) == name;
        else if (inside) out.push_back(l);
    }
    return out;
}

// The option lines of OPTIONS: name, then the arguments as written.
std::vector<std::vector<std::string>> manual_options()
{
    std::vector<std::vector<std::string>> options;
    for (std::string l : manual_section("OPTIONS")) {
        if (l.compare(0, 9, "        -") != 0) continue;
        // A name of two characters shares its line with the text, at column 11.
        if (l.size() > 11 && l[10] == ' ' && l[11] != ' ') l = l.substr(0, 10);
        std::istringstream words(l);
        std::vector<std::string> option;
        for (std::string w; words >> w;) option.push_back(w);
        options.push_back(option);
    }
    return options;
}

// The first word of every option row of the long usage.
std::set<std::string> long_usage_options()
{
    std::set<std::string> names;
    for (const std::string& l : help_form::split_lines(long_usage_text()))
        if (l.size() > 2 && l[0] == '\t' && l[1] == '-') names.insert(l.substr(1, l.find(' ') - 1));
    return names;
}

// The options the pre-scan alone takes: the walk never sees them.
const std::vector<std::string> prescan_options = {"-help", "-HELP", "-version"};

// Every option the program takes has its entry in the manual page, and the
// long usage and the page name none it does not take. Options the long usage
// leaves out (other spellings, and options of their own) are listed here, so
// that a new option of the parser's table is described in both texts or
// named here on purpose.
TEST(ManualPage, DescribesEveryOptionTheProgramTakes)
{
    std::set<std::string> manual, program(prescan_options.begin(), prescan_options.end());
    for (const auto& option : manual_options()) manual.insert(option[0]);
    for (const char* name : option_names()) program.insert(name);
    const std::set<std::string> usage = long_usage_options();
    const std::set<std::string> not_in_long_usage = {
        "-h5", "-swap", "-swapbytes", "-zero", "-slow_cbf", "-noqelmcbf", "-no_qelm_cbf", "-pilatus12m",
        "-beam_center", "-oldgen", "-newgen", "-no_small_spots", "-padsmooth", "-thin_cursor", "-uselabelPixmap",
        "-use_gl", "-shm", "-noshm", "-peaksqel", "-exit", "-pixel_mask_file", "-pixel_mask_dataset", "-help",
        "-HELP",
    };
    for (const std::string& name : program) {
        EXPECT_EQ(manual.count(name), 1u) << name << " has no entry in the manual page";
        EXPECT_TRUE(usage.count(name) || not_in_long_usage.count(name)) << name << " is not in the long usage";
    }
    for (const std::string& name : manual) EXPECT_EQ(program.count(name), 1u) << name << " is no option of qelm";
    for (const std::string& name : usage) EXPECT_EQ(program.count(name), 1u) << name << " is no option of qelm";
    EXPECT_EQ(manual_options().size(), manual.size()) << "an option has two entries";
}

// SOCKET COMMANDS has one entry for each word of the interpreter's table,
// and names no other; man shows the section.
TEST(ManualPage, DescribesEverySocketCommand)
{
    std::vector<std::string> manual;
    for (const std::string& l : manual_section("SOCKET COMMANDS"))
        if (l.size() > 8 && l.compare(0, 8, "        ") == 0 && l[8] != ' ')
            manual.push_back(l.substr(8, l.find(' ', 8) - 8));
    const std::vector<std::string> words = command_words();
    EXPECT_EQ(std::set<std::string>(manual.begin(), manual.end()).size(), manual.size()) << "a word has two entries";
    for (const std::string& word : words)
        EXPECT_NE(std::find(manual.begin(), manual.end(), word), manual.end()) << word << " has no entry";
    for (const std::string& word : manual)
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word << " is no socket command";
    std::string shown = output_of("MANWIDTH=80 MAN_KEEP_FORMATTING= man -l " + shell_word(QELM_MANUAL) + " | col -bx");
    EXPECT_NE(shown.find("\nSOCKET COMMANDS\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("load_image path"), std::string::npos) << shown;
}

// DESCRIPTION names every format the readers take and exactly the
// compression suffixes that a decompressor reads.
TEST(ManualPage, FormatsAndDecompressorsAreTheReaders)
{
    std::string description;
    for (const std::string& l : manual_section("DESCRIPTION")) description += l + " ";
    // Names compared in lower case without blanks and hyphens: "Mar ccd" is marccd, "Raxis2" R-AXIS.
    auto folded = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != ' ' && c != '-') out += char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string names = folded(description);
    for (const format_reader& row : format_readers) {
        if (!row.read || std::string(row.name).rfind("raw ", 0) == 0) continue;
        EXPECT_NE(names.find(folded(row.name)), std::string::npos) << row.name << " is not in DESCRIPTION";
    }
    for (const char* suffix : {".Z", ".gz", ".bz", ".bz2", ".xz", ".lz4", ".zst", ".lz", ".lzma", ".zip", ".7z"}) {
        const bool read = decompressor_for((std::string("image.img") + suffix).c_str()).program != nullptr;
        const bool named = description.find(std::string("(") + suffix + ")") != std::string::npos ||
                           description.find(std::string("(") + suffix + ",") != std::string::npos ||
                           description.find(std::string(" ") + suffix + ")") != std::string::npos;
        EXPECT_EQ(named, read) << suffix;
    }
}

// A value of the kind an option's argument names: the first of a list of
// choices, a number for a number.
std::string sample_value(std::string word)
{
    if (word.front() == '[') word = word.substr(1, word.size() - 2);
    if (size_t bar = word.find('|'); bar != std::string::npos) word = word.substr(0, bar);
    const struct {
        const char* word;
        const char* value;
    } samples[] = {
        {"WxH+X+Y", "64x64+0+0"}, {"FontPath", "/tmp"}, {"fontname", "fixed"}, {"address", "127.0.0.1"},
        {"port_number", "8100"},  {"Min", "10"},        {"Max", "100"},       {"visualclass", "TrueColor"},
        {"Sum", "Sum"},           {"res1,res2,...", "3,2"},
    };
    for (const auto& s : samples)
        if (word == s.word) return s.value;
    // Choices are written as they are given; a single letter or word stands for a number.
    if (word.find_first_of("0123456789") != std::string::npos || word == "Gray" || word == "H" || word == "UL")
        return word;
    return "2";
}

TEST(ManualPage, TheParserAcceptsEveryOptionItNames)
{
    for (const auto& option : manual_options()) {
        if (std::find(prescan_options.begin(), prescan_options.end(), option[0]) != prescan_options.end()) continue;
        std::vector<std::string> args = {option[0]};
        for (size_t i = 1; i < option.size(); i++) args.push_back(sample_value(option[i]));
        args.push_back("image.img");
        args.push_back("out.tif");  // the standalone conversion's output; else a prediction file
        testing::internal::CaptureStderr();
        parse_outcome outcome = walk(args);
        std::string err = testing::internal::GetCapturedStderr();
        // The pixel map is read at once: a value that names no file fails the run.
        if (option[0] == "-pixelmap") {
            EXPECT_NE(err.find("Can not open geometry file: 2\n"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(outcome, parse_outcome::done) << option[0] << ": " << err;
        EXPECT_EQ(err.find("Unknown option"), std::string::npos) << option[0] << ": " << err;
        EXPECT_EQ(std::string(image_filename), "image.img") << option[0] << " took the file name as its value";
    }
    reset_settings();
}

// The texts say what this program does where an older description says otherwise.
TEST(HelpTexts, DescribeThisProgramsBehaviour)
{
    const struct {
        const char* text;
        const char* present;
        const char* absent;
    } cases[] = {
        {background_help_text, "11 by 11", "19 by 19"},
        {background_help_text, "its type is not compared", "type and dimensions"},
        {qelm_help_text, "-scan_origin_px UL -scan_origin_mm UL", "-scan_origin_mm LR"},
        {qelm_help_text, "loopback interface only", "-nozi"},
        {qelm_help_text, "only the last of them is loaded", "every load_image runs"},
        {qelm_help_text, "overload color, yellow in the default Gray", "19 by 19"},
        // print_header matches its text as written, unlike the other words.
        {qelm_help_text, "The text is matched in the case it is written in", "without regard to case, and an"},
    };
    for (const auto& c : cases) {
        // Words run across lines and justified gaps: compared with single blanks.
        std::string text;
        for (const char* p = c.text; *p; p++)
            if (!std::isspace(static_cast<unsigned char>(*p)) || (!text.empty() && text.back() != ' '))
                text += std::isspace(static_cast<unsigned char>(*p)) ? ' ' : *p;
        EXPECT_NE(text.find(c.present), std::string::npos) << c.present;
        EXPECT_EQ(text.find(c.absent), std::string::npos) << c.absent;
    }
    // The parser has no "-nozi", so the page names none.
    testing::internal::CaptureStderr();
    EXPECT_EQ(walk({"-nozi"}), parse_outcome::short_usage);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown option: -nozi"), std::string::npos);
    reset_settings();
}

TEST(ManualPage, GroffReadsItWithoutAWarning)
{
    EXPECT_EQ(output_of("groff -man -Tutf8 -ww -z " + shell_word(QELM_MANUAL)), "");
    // man as a reader runs it, with groff's warnings on its error stream.
    EXPECT_EQ(output_of("sh -c " + shell_word("MANWIDTH=80 man --warnings -l " + shell_word(QELM_MANUAL) + " >/dev/null")),
              "");
}

TEST(ManualPage, ManShowsTheSectionsInOrderWithTheProgramsVersion)
{
    std::string shown = output_of("MANWIDTH=80 MAN_KEEP_FORMATTING= man -l " + shell_word(QELM_MANUAL) + " | col -bx");
    size_t at = 0;
    for (const std::string& section : help_form::manual_sections()) {
        at = shown.find("\n" + section + "\n", at);
        ASSERT_NE(at, std::string::npos) << section << " missing or out of order in:\n" << shown;
    }
    // The version qelm prints ("Qelm Version 1.2.3") is the page's, in its
    // footer and at the end of DESCRIPTION, and page 0's.
    qelm_run::run_result version = qelm_run::run_qelm({"-version"});
    std::string line = version.out + version.err;
    size_t v = line.find("Qelm Version ");
    ASSERT_NE(v, std::string::npos) << line;
    std::string number = line.substr(v + 13, line.find_first_of("\n ", v + 13) - v - 13);
    EXPECT_NE(shown.find("qelm " + number), std::string::npos) << shown;
    EXPECT_NE(shown.find("qelm version " + number + "."), std::string::npos) << shown;
    EXPECT_NE(std::string(qelm_help_text).find("qelm version " + number + "."), std::string::npos);
    EXPECT_NE(read_all(QELM_MANUAL).find(".TH QELM 1 \"" + std::string(qelm_version_date) + "\" \"qelm " + number + "\""),
              std::string::npos);
    // The footer line carries the version and its date, as man pages do.
    size_t footer = shown.rfind("qelm " + number);
    ASSERT_NE(footer, std::string::npos) << shown;
    std::string last = shown.substr(footer, shown.find('\n', footer) - footer);
    EXPECT_NE(last.find(qelm_version_date), std::string::npos) << last;
}

}  // namespace

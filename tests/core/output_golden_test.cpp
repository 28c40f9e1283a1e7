// What the program prints over a fixture of every format, against the record
// in tests/core/golden/outputs.txt: "-sa -printheader", the "-sa" conversion
// (with its output's sha256) and the window mode's "-exit" run. Both come
// from tests/fixtures/make_output_golden.py, which writes them anew from a
// build: run it over the current build to take a wanted change into the record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_qelm.h"

namespace {

using namespace qelm_run;

struct record {
    std::string title;  // the "=== KIND | qelm ARGS" line
    std::string body;   // status, both streams and the sha256 line
};

std::vector<record> split_records(const std::string& text)
{
    std::vector<record> records;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0)
            records.push_back({line, ""});
        else if (!records.empty())
            records.back().body += line + "\n";
    }
    return records;
}

// "header", "sa" or "window": the word after "=== ".
std::string kind_of(const record& r) { return r.title.substr(4, r.title.find(' ', 4) - 4); }

// The first line where the two bodies part, with both bodies whole.
std::string difference(const record& want, const record& got)
{
    std::istringstream a(want.body), b(got.body);
    std::string wa, gb;
    int line = 1;
    while (true) {
        bool more_a = bool(std::getline(a, wa)), more_b = bool(std::getline(b, gb));
        if (!more_a && !more_b) break;
        if (!more_a || !more_b || wa != gb) break;
        line++;
    }
    return got.title + "\nfirst difference at line " + std::to_string(line) + " of the record:\n  recorded: " +
           wa + "\n  now:      " + gb + "\n--- recorded record:\n" + want.body + "--- record now:\n" + got.body;
}

// Runs the script's part over the built program and compares its records
// with the recorded ones of the same kinds, reporting the first that differs.
void compare_with_record(const std::string& part, const std::vector<std::string>& kinds)
{
    const std::string source = QELM_SOURCE_DIR;
    const std::string made = run_stem("golden") + ".txt";
    const std::string command = "/usr/bin/python3 " + shell_word(source + "/tests/fixtures/make_output_golden.py") +
                                " " + shell_word(QELM_BINARY) + " " + shell_word(made) + " --part " + part;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<record> got = split_records(read_all(made));
    std::remove(made.c_str());

    std::vector<record> want;
    for (const record& r : split_records(read_all(source + "/tests/core/golden/outputs.txt")))
        for (const std::string& k : kinds)
            if (kind_of(r) == k) want.push_back(r);
    ASSERT_FALSE(want.empty()) << "no recorded " << part << " records";

    for (size_t i = 0; i < want.size() && i < got.size(); i++) {
        ASSERT_EQ(got[i].title, want[i].title) << "the runs are not the recorded ones at record " << i + 1;
        ASSERT_TRUE(got[i].body == want[i].body) << difference(want[i], got[i]);
    }
    EXPECT_EQ(got.size(), want.size()) << "records made and recorded";
}

TEST(OutputGolden, HeaderPrintAndConversionAsRecorded) { compare_with_record("jobs", {"header", "sa"}); }

// The window runs were recorded on a 24-bit TrueColor screen: on a
// PseudoColor one a viewer's colour allocation depends on the other clients.
bool screen_is_24_bit()
{
    FILE* info = popen("xdpyinfo 2>/dev/null", "r");
    if (!info) return false;
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, info)) > 0;) text.append(chunk, n);
    pclose(info);
    return text.find("depth of root window:    24 planes") != std::string::npos;
}

TEST(XOutputGolden, WindowPrintAsRecorded)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    if (!screen_is_24_bit()) GTEST_SKIP() << "the window print is recorded on a 24-bit screen";
    compare_with_record("window", {"window"});
}

}  // namespace

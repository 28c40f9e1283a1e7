// Runs the built program for its exit statuses and texts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct run_result {
    int status;
    std::string out;
    std::string err;
};

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shell_word(const std::string& word)
{
    std::string q = "'";
    for (char ch : word) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Runs qelm with args in the temporary directory, without the environment variables it reads.
run_result run_qelm(const std::vector<std::string>& args)
{
    // Test processes run side by side: each run gets output files of its own.
    static int runs = 0;
    std::string dir = testing::TempDir();
    std::string stem = dir + "/qelm_run_" + std::to_string(getpid()) + "_" + std::to_string(runs++);
    std::string out = stem + ".out", err = stem + ".err";
    std::string command = "cd " + shell_word(dir) +
                          " && env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER " + shell_word(QELM_BINARY);
    for (const std::string& a : args) command += " " + shell_word(a);
    command += " >" + shell_word(out) + " 2>" + shell_word(err);
    int raw = std::system(command.c_str());
    run_result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, read_all(out), read_all(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

std::string golden(const char* name)
{
    return read_all(std::string(QELM_SOURCE_DIR) + "/tests/core/golden/" + name);
}

const char standalone_error[] = "\nError. When running qelm in standalone (-sa) mode\n";

TEST(QelmBinary, UsageAndVersion)
{
    run_result help = run_qelm({"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, golden("usage_short.txt"));

    run_result more = run_qelm({"-verbose", "-HELP"});
    EXPECT_EQ(more.status, 0);
    EXPECT_EQ(more.out, golden("usage_long.txt"));

    for (const char* spelling : {"-version", "-VERSION", "-Version"}) {
        run_result version = run_qelm({spelling, "-nx"});
        EXPECT_EQ(version.status, 0) << spelling;
        EXPECT_EQ(version.err, "Qelm Version 1.0.0\n") << spelling;
        EXPECT_EQ(version.out, "") << spelling;
    }
}

TEST(QelmBinary, ExitStatuses)
{
    struct status_case {
        std::vector<std::string> args;
        int status;
        std::string out;      // the whole standard output
        std::string err_has;  // a text the error stream holds
    };
    const std::string short_usage = golden("usage_short.txt");
    const std::string long_usage = golden("usage_long.txt");
    const status_case cases[] = {
        // A faulty command line shows the usage and fails; asking for it succeeds.
        {{"-bogus", "a.img"}, 1, short_usage, "Unknown option: -bogus\n"},
        {{"-nx", "12abc", "a.img"}, 1, short_usage, ""},
        {{"-nx"}, 1, short_usage, ""},
        {{"-delay"}, 1, long_usage, ""},
        {{"-win_pos_delta_x"}, 1, short_usage, ""},
        {{"-fp"}, 1, short_usage, ""},
        {{"-bogus", "-help"}, 0, short_usage, ""},
        {{"-sa"}, 255, "", standalone_error},
        {{"-sa", "a.img"}, 255, "", standalone_error},
        {{"-sa", "a.img", "b.tif", "c.tif"}, 255, "", standalone_error},
        {{"-sa", "a.img", "b.png"}, 1, short_usage, "Qelm Version 1.0.0\n"},
        {{"-find_peaks"}, 1, short_usage, ""},
        {{"-rotate", "45", "a.img"}, 255, "", "for -rotate, angle must be 0, 90, 180 or 270\n"},
        {{"-slab", "0", "a.img"}, 255, "", "Slab must be greater than 0\n"},
        {{"-exit"}, 0, "", "Qelm Version 1.0.0\n"},
    };
    for (const status_case& c : cases) {
        run_result r = run_qelm(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

}  // namespace

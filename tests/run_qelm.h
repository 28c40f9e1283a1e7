// Runs the built program in the test's temporary directory and collects its
// exit status and both output streams.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qelm_run {

struct run_result {
    int status;
    std::string out;
    std::string err;
};

inline std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string shell_word(const std::string& word)
{
    std::string q = "'";
    for (char ch : word) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// Runs qelm with args in the temporary directory, without the environment
// variables it reads; prefix (shell words) goes before the command.
inline run_result run_qelm(const std::vector<std::string>& args, const std::string& prefix = "")
{
    // Test processes run side by side: each run gets output files of its own.
    static int runs = 0;
    std::string dir = testing::TempDir();
    std::string stem = dir + "/qelm_run_" + std::to_string(getpid()) + "_" + std::to_string(runs++);
    std::string out = stem + ".out", err = stem + ".err";
    std::string command = "cd " + shell_word(dir) +
                          " && env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER " + prefix + " " + shell_word(QELM_BINARY);
    for (const std::string& a : args) command += " " + shell_word(a);
    command += " >" + shell_word(out) + " 2>" + shell_word(err);
    int raw = std::system(command.c_str());
    run_result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, read_all(out), read_all(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

}  // namespace qelm_run

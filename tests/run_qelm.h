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

// A path stem of its own for each run: test processes run side by side.
inline std::string run_stem(const char* kind)
{
    static int runs = 0;
    return testing::TempDir() + "/qelm_" + kind + "_" + std::to_string(getpid()) + "_" + std::to_string(runs++);
}

// The shell command that runs qelm with args in the temporary directory,
// without the environment variables it reads; prefix (shell words) goes
// before the program, which takes the shell's process (so its pid is the shell's).
inline std::string qelm_command(const std::vector<std::string>& args, const std::string& prefix = "")
{
    std::string command = "cd " + shell_word(testing::TempDir()) +
                          " && exec env -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER " + prefix + " " +
                          shell_word(QELM_BINARY);
    for (const std::string& a : args) command += " " + shell_word(a);
    return command;
}

// Runs qelm_command and collects its exit status and both streams.
inline run_result run_qelm(const std::vector<std::string>& args, const std::string& prefix = "")
{
    std::string stem = run_stem("run");
    std::string out = stem + ".out", err = stem + ".err";
    std::string command = qelm_command(args, prefix) + " >" + shell_word(out) + " 2>" + shell_word(err);
    int raw = std::system(command.c_str());
    run_result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, read_all(out), read_all(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return result;
}

}  // namespace qelm_run

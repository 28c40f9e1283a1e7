// An argument vector for tests: argv[0] is "qelm", the rest as given.
#pragma once
#include <string>
#include <vector>

#include "core/options.h"
#include "tests/core/resets.h"

struct argument_list {
    std::vector<std::string> words;
    std::vector<char*> pointers;

    explicit argument_list(std::vector<std::string> args) : words(std::move(args))
    {
        words.insert(words.begin(), "qelm");
        for (std::string& w : words) pointers.push_back(&w[0]);
        pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
    char** argv() { return pointers.data(); }
};

// Every setting back at its start value, as at the beginning of a run.
inline void reset_settings() { reset_core_state(); }

// Resets the settings and walks args.
inline parse_outcome walk(std::vector<std::string> args)
{
    reset_settings();
    argument_list list(std::move(args));
    return walk_arguments(list.argc(), list.argv());
}

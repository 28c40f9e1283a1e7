// An argument vector for tests: argv[0] is "qelm", the rest as given.
#pragma once
#include <string>
#include <vector>

#include "core/options.h"
#include "core/settings.h"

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
inline void reset_settings()
{
    standalone_mode = 0;
    socket_port = -1;
    no_default_win_pos = win_pos_delta_x = win_pos_delta_y = skip_font_path = 0;
    font_path[0] = '\0';
    set_start_values("qelm");
}

// Resets the settings and walks args.
inline parse_outcome walk(std::vector<std::string> args)
{
    reset_settings();
    argument_list list(std::move(args));
    return walk_arguments(list.argc(), list.argv());
}

// The option walk on any argument list: the input's lines are the arguments.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::start_display_less();
    std::vector<std::string> words{"qelm"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            // An empty line still counts as an argument: "a\n\nb" gives qelm, a, an empty word and
            // b.
            words.push_back(word);
            word.clear();
        } else if (data[i] != '\0') {
            word += char(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    // These pointers reach into words, which must not grow or change until the walk ends.
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    // Repeated for each input, since start_display_less sets these on its first call only.
    set_start_values("qelm");
    standalone_mode = 1;
    walk_arguments(int(words.size()), argv.data());
    return 0;
}

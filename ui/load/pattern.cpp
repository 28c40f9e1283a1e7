/*
 * Guesses the first file listing from one image name, and lets an environment variable replace the
 * guessed pattern.
 */
#include "ui/load/pattern.h"

#include <cstdlib>
#include <vector>

#include "core/load_rules.h"
#include "core/names.h"
#include "core/paths.h"

namespace {

// Runs a char-buffer routine of core over a copy of text.
std::string through(const std::string& text, void (*routine)(char*))
{
    // The routine rewrites its argument in place, so the buffer leaves no room for a longer
    // result.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    routine(copy.data());
    return copy.data();
}

std::string directory_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a.img" the slash is at 0, and the cut below would give an empty text.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

void guess_pattern(const std::string& image, std::string& pattern, std::string& directory)
{
    pattern = "*.img";
    directory.clear();
    if (image.empty()) return;
    const std::string extension = through(image, strip_compression_suffix);
    if (extension.empty())
        pattern = "*";
    else if (!is_number_suffix(extension.c_str()))
        pattern = "*." + extension;
    else
        pattern = base_without_extension(image.c_str()) + ".*";
    directory = directory_of(image);
}

std::string pattern_override(const std::string& guessed)
{
    // Only an unset variable keeps the guess; one set to an empty text replaces it.
    const char* value = std::getenv("QELM_PATTERN");
    return value ? std::string(value) : guessed;
}

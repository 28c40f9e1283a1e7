/*
 * Works out the name and path a save goes to by string work alone, so whether the directory exists
 * is not tested here.
 */
#include "output/save_rules.h"

#include <cctype>

const char* save_extension(int format)
{
    static const char* const extensions[5] = {".asc", ".img", ".ps", ".tif", ".jpg"};
    return format >= 0 && format < 5 ? extensions[format] : nullptr;
}

std::string with_save_extension(const std::string& text, int format)
{
    const char* extension = save_extension(format);
    // Only the last dot counts: "scan.01.img" with format 3 becomes "scan.01.tif".
    const size_t dot = text.rfind('.');
    if (!extension || dot == std::string::npos) return text;
    return text.substr(0, dot) + extension;
}

bool save_path(const std::string& directory, const std::string& file, std::string& path)
{
    size_t end = directory.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(directory[end - 1]))) end--;
    // Never empty, so back() below is valid.
    std::string joined = end ? directory.substr(0, end) : std::string(".");
    if (joined.back() != '/') joined += '/';
    joined += file;
    if (joined.size() > size_t(save_path_max)) return false;
    path = joined;
    return true;
}

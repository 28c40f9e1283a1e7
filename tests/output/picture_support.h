// Reading written pictures back through independent readers (PIL, tifffile,
// tiffinfo, ImageMagick's identify) via tests/fixtures/picture_fixtures.py.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace picture_test {

inline bool run(const std::string& command)
{
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string shell_quoted(const std::string& word)
{
    std::string q = "'";
    for (char ch : word) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

inline bool fixture_script(const std::string& args)
{
    return run("/usr/bin/python3 " + std::string(QELM_SOURCE_DIR) + "/tests/fixtures/picture_fixtures.py " +
               args + " 2>&1");
}

inline std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Standard output of a shell command.
inline std::string output_of(const std::string& command)
{
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return text;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, p)) > 0) text.append(block, n);
    pclose(p);
    return text;
}

// A picture as the independent readers see it.
struct picture {
    std::map<std::string, std::string> tags;  // the "key value" lines
    std::vector<unsigned char> rgb;           // PIL's RGB conversion, 3 bytes a pixel
    std::vector<unsigned char> samples;       // tifffile's samples as stored (TIFF only)
    int width() const { return std::atoi(tags.at("width").c_str()); }
    int height() const { return std::atoi(tags.at("height").c_str()); }
    std::string tag(const std::string& key) const
    {
        auto it = tags.find(key);
        return it == tags.end() ? "" : it->second;
    }
    // Red, green and blue of pixel (x, y).
    std::vector<int> at(int x, int y) const
    {
        size_t i = 3 * (size_t(y) * size_t(width()) + size_t(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Mean of each channel over the whole picture.
    std::vector<double> mean() const
    {
        std::vector<double> m(3, 0.0);
        for (size_t i = 0; i < rgb.size(); i++) m[i % 3] += rgb[i];
        for (double& v : m) v /= double(rgb.size() / 3);
        return m;
    }
};

inline picture describe(const std::string& path)
{
    picture p;
    const std::string stem = path + ".described";
    EXPECT_TRUE(fixture_script("describe " + shell_quoted(path) + " " + shell_quoted(stem))) << path;
    std::ifstream text(stem + ".txt");
    std::string key, value;
    while (text >> key >> value) p.tags[key] = value;
    p.rgb = file_bytes(stem + ".rgb");
    p.samples = file_bytes(stem + ".samples");
    for (const char* ext : {".txt", ".rgb", ".samples"}) std::remove((stem + ext).c_str());
    return p;
}

// The names in dir, hidden ones included, that contain part.
inline std::string entries_with(const std::string& dir, const std::string& part)
{
    return output_of("ls -a " + shell_quoted(dir) + " | grep -F " + shell_quoted(part));
}

}  // namespace picture_test

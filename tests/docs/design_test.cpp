// docs/DESIGN.md against the tree: every folder it names (in backticks,
// ending in "/") exists, every top folder of the sources is named, and the
// README points to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folders written `like/this/`, and those a backticked path runs through
// (`ui/<name>/` names ui/; `tests/ui/viewer_window.h` tests/ and tests/ui/).
std::set<std::string> named_folders(const std::string& text)
{
    std::set<std::string> folders;
    // The drawing's fences are no quotes.
    const std::string prose = std::regex_replace(text, std::regex("```[\\s\\S]*?```"), "");
    const std::regex quoted("`([^`]+)`");
    const std::regex folder_name("[A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*");
    for (std::sregex_iterator m(prose.begin(), prose.end(), quoted), end; m != end; ++m) {
        const std::string path = (*m)[1];
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string folder = path.substr(0, slash);
            if (!std::regex_match(folder, folder_name)) break;
            folders.insert(folder);
        }
    }
    return folders;
}

TEST(Design, NamesTheFoldersOfTheTree)
{
    const fs::path top = QELM_SOURCE_DIR;
    const std::string design = read_text(top / "docs" / "DESIGN.md");
    ASSERT_FALSE(design.empty());
    const std::set<std::string> named = named_folders(design);
    for (const std::string& folder : named) {
        EXPECT_TRUE(fs::is_directory(top / folder)) << folder << "/ is no folder";
    }
    // Every top folder but the hidden ones and build trees (a CMake cache).
    for (const fs::directory_entry& entry : fs::directory_iterator(top)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name[0] == '.' || fs::exists(entry.path() / "CMakeCache.txt")) continue;
        EXPECT_EQ(named.count(name), 1u) << name << "/ is not in docs/DESIGN.md";
    }
    // The second level of the sources: every folder of ui/ and display/.
    for (const char* parent : {"ui", "display"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(top / parent)) {
            const std::string name = std::string(parent) + "/" + entry.path().filename().string();
            if (!entry.is_directory()) continue;
            EXPECT_EQ(named.count(name), 1u) << name << "/ is not in docs/DESIGN.md";
        }
    }
    EXPECT_NE(read_text(top / "README.md").find("docs/DESIGN.md"), std::string::npos);
}

TEST(Design, FolderNamesAreReadFromBackticks)
{
    const std::set<std::string> expected = {"core", "ui", "ui/image", "tests", "tests/ui"};
    EXPECT_EQ(named_folders("```\n`nope/`\n```\n`core/` and `ui/image/`, `ui/<name>/`, `tests/ui/viewer_window.h`, `a.h`, lib/qelm"),
              expected);
}

}  // namespace

// Where modules are loaded from, and which module files are let through to
// the dynamic loader.
#include "core/modules.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/module_file.h"
#include "tests/run_qelm.h"

namespace {

// A relative folder would be looked up from the current directory, where a
// planted ../lib/qelm/hdf5.so would be loaded and run: never one.
TEST(ModuleFolder, IsAlwaysAbsoluteOrNone)
{
    struct choice {
        const char* program;    // /proc/self/exe, null when it can not be read
        const char* module_dir; // QELM_MODULE_DIR
        const char* installed;  // the installed folder fixed at build time
        const char* folder;
    };
    const choice cases[] = {
        {"/opt/qelm/bin/qelm", "../lib/qelm", "/usr/lib/qelm", "/opt/qelm/bin/../lib/qelm"},
        {"/qelm", "../lib/qelm", "/usr/lib/qelm", "/../lib/qelm"},
        {"/opt/qelm/bin/qelm (deleted)", "../lib/qelm", "", "/opt/qelm/bin/../lib/qelm"},
        {"/opt/qelm/bin/qelm", "/usr/lib/qelm", "/elsewhere", "/usr/lib/qelm"},
        // No /proc: the folder fixed at build time, never the relative one.
        {nullptr, "../lib/qelm", "/usr/local/lib/qelm", "/usr/local/lib/qelm"},
        {"", "../lib/qelm", "/usr/local/lib/qelm", "/usr/local/lib/qelm"},
        {"bin/qelm", "../lib/qelm", "/usr/local/lib/qelm", "/usr/local/lib/qelm"},
        {nullptr, "/usr/lib/qelm", nullptr, "/usr/lib/qelm"},
        // Nothing absolute to be had: no folder, and no module is loaded.
        {nullptr, "../lib/qelm", "", ""},
        {nullptr, "../lib/qelm", "lib/qelm", ""},
        {"bin/qelm", nullptr, nullptr, ""},
    };
    for (const choice& c : cases) {
        SCOPED_TRACE(std::string(c.program ? c.program : "(none)") + " " + (c.module_dir ? c.module_dir : "(none)"));
        EXPECT_EQ(choose_module_folder(c.program, c.module_dir, c.installed), c.folder);
    }
    EXPECT_EQ(module_folder()[0], '/');
}

std::string built_module(const char* file)
{
    const std::string program = QELM_BINARY;
    return program.substr(0, program.rfind('/')) + "/../lib/qelm/" + file;
}

// The fault found in a copy of the module's first bytes bytes (all when -1).
std::string fault_of_copy(const std::string& module, long bytes)
{
    const std::string copy = qelm_run::run_stem("module") + ".so";
    EXPECT_EQ(std::system(("cp " + qelm_run::shell_word(module) + " " + qelm_run::shell_word(copy)).c_str()), 0);
    if (bytes >= 0) {
        EXPECT_EQ(truncate(copy.c_str(), bytes), 0);
    }
    const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const char* fault = fd >= 0 ? module_file_fault(fd) : "not opened";
    if (fd >= 0) close(fd);
    std::remove(copy.c_str());
    return fault ? fault : "";
}

// A module cut short, as a failed copy or a full disk leaves it, is refused
// before the loader maps it (which would end the process with SIGBUS); a
// whole one passes.
TEST(ModuleFile, ACopyCutShortIsRefusedAndAWholeOnePasses)
{
    for (const char* file : {"hdf5.so", "cbf.so", "tiff.so", "jpeg.so", "windows.so"}) {
        SCOPED_TRACE(file);
        const std::string module = built_module(file);
        struct stat st;
        ASSERT_EQ(stat(module.c_str(), &st), 0) << module;
        EXPECT_EQ(fault_of_copy(module, -1), "");
        for (long bytes : {0L, 1L, 63L, 64L, 1000L, 4096L, 20000L, 65536L, long(st.st_size) / 2, long(st.st_size) - 1}) {
            if (bytes >= st.st_size) continue;  // a small module (little debug information) is not cut there
            SCOPED_TRACE(bytes);
            EXPECT_NE(fault_of_copy(module, bytes), "");
        }
    }
}

TEST(ModuleFile, OnlyASharedObjectOfThisMachineIsLetThrough)
{
    const std::string stem = qelm_run::run_stem("not_module");
    struct named_fault {
        const char* make;   // shell command writing the file $F
        const char* fault;  // the fault said, empty when it passes
    };
    const named_fault cases[] = {
        {"head -c 8192 /dev/zero >\"$F\"", "not an ELF file"},
        {"printf '\\177ELF\\001\\001\\001' >\"$F\"; head -c 8192 /dev/zero >>\"$F\"", "not a shared object for this machine"},
    };
    for (const named_fault& c : cases) {
        SCOPED_TRACE(c.make);
        ASSERT_EQ(std::system(("F=" + qelm_run::shell_word(stem) + "; " + c.make).c_str()), 0);
        const int fd = open(stem.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const char* fault = module_file_fault(fd);
        close(fd);
        EXPECT_EQ(std::string(fault ? fault : ""), c.fault);
    }
    std::remove(stem.c_str());
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(std::string(module_file_fault(fd)), "not a regular file");
    close(fd);
}

}  // namespace

// The program maps only the libraries its job needs: the readers and writers
// of HDF5, CBF, TIFF and JPEG and the windows are modules loaded on first use.
// Each run lists what the dynamic loader loaded (LD_DEBUG=files).
#include <gtest/gtest.h>
#include <glob.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_qelm.h"

namespace {

using namespace qelm_run;

std::string source(const char* relative) { return std::string(QELM_SOURCE_DIR) + "/" + relative; }

// A small HDF5 frame written by h5py, made once per test process.
const std::string& hdf5_frame()
{
    static const std::string path = [] {
        std::string file = testing::TempDir() + "/modules_frame_" + std::to_string(getpid()) + ".h5";
        std::string command = "/usr/bin/python3 -c \"import h5py, numpy; h5py.File('" + file +
                              "', 'w')['/entry/data/data'] = numpy.arange(48 * 64, dtype=numpy.uint16).reshape(1, 48, 64)\"";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return file;
    }();
    return path;
}

// The file names the loader opened for one run of the program, and its result.
struct loaded_run {
    run_result result;
    std::set<std::string> files;
};

loaded_run run_listing_loads(const std::vector<std::string>& args)
{
    const std::string stem = run_stem("loads");
    loaded_run run{run_qelm(args, "LD_DEBUG=files LD_DEBUG_OUTPUT=" + shell_word(stem)), {}};
    glob_t found{};
    if (glob((stem + ".*").c_str(), 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            std::istringstream lines(read_all(found.gl_pathv[i]));
            for (std::string line; std::getline(lines, line);) {
                const size_t at = line.find("file=");
                if (at == std::string::npos) continue;
                run.files.insert(line.substr(at + 5, line.find(' ', at) - at - 5));
            }
            std::remove(found.gl_pathv[i]);
        }
    }
    globfree(&found);
    return run;
}

bool loaded(const loaded_run& run, const std::string& library)
{
    for (const std::string& file : run.files)
        if (file.find(library) != std::string::npos) return true;
    return false;
}

std::string listing(const loaded_run& run)
{
    std::string text;
    for (const std::string& file : run.files) text += file + "\n";
    return text;
}

const std::vector<std::string> toolkit = {"libX11", "libXt", "libXm", "libGL", "libOpenGL", "liblapack", "/windows.so"};
const std::vector<std::string> readers = {"libhdf5", "libcbf", "libtiff", "/hdf5.so", "/cbf.so", "/tiff.so"};

struct job_case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> loads;  // libraries the job needs
    std::vector<std::string> never;  // libraries it must not map, beyond the toolkit
};

std::vector<job_case> job_cases()
{
    const std::string smv = source("samples/sample.img");
    const std::string minicbf = source("tests/fixtures/cbf/pilatus_63x41.cbf");
    const std::string full_cbf = source("tests/fixtures/cbf/plain_20x12.cbf");
    const std::string tiff = source("tests/fixtures/arrays/tiff_wide_32768.tif");
    const std::string out = testing::TempDir() + "/modules_out_" + std::to_string(getpid());
    std::vector<std::string> all_readers_and_jpeg = readers;
    all_readers_and_jpeg.push_back("libjpeg");
    return {
        {"version", {"-version"}, {}, all_readers_and_jpeg},
        {"smv_header", {"-sa", "-printheader", smv}, {}, all_readers_and_jpeg},
        {"smv_to_smv", {"-sa", "-smv32bits", smv, out + ".img"}, {}, all_readers_and_jpeg},
        {"smv_peaks", {"-find_peaks", smv}, {}, all_readers_and_jpeg},
        {"smv_to_jpeg", {"-sa", smv, out + ".jpg"}, {"libjpeg", "/jpeg.so"}, readers},
        {"smv_to_tiff", {"-sa", smv, out + ".tif"}, {"libtiff", "/tiff.so"}, {"libhdf5", "libcbf"}},
        {"minicbf_to_smv", {"-sa", minicbf, out + "_cbf.img"}, {}, all_readers_and_jpeg},
        {"minicbf_digest", {"-verbose", "-sa", "-printheader", minicbf}, {"libcbf", "/cbf.so"}, {"libtiff"}},
        {"full_cbf_header", {"-sa", "-printheader", full_cbf}, {"libcbf", "/cbf.so"}, {"libtiff"}},
        {"hdf5_header", {"-sa", "-printheader", hdf5_frame()}, {"libhdf5", "/hdf5.so"}, {"libcbf", "libtiff"}},
        {"tiff_header", {"-sa", "-printheader", tiff}, {"libtiff", "/tiff.so"}, {"libhdf5", "libcbf"}},
    };
}

TEST(ProgramModules, EachJobMapsOnlyTheLibrariesItsFilesNeed)
{
    for (const job_case& job : job_cases()) {
        SCOPED_TRACE(job.name);
        const loaded_run run = run_listing_loads(job.args);
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        ASSERT_TRUE(loaded(run, "libc.so")) << "no loader listing";
        for (const std::string& library : job.loads) EXPECT_TRUE(loaded(run, library)) << library << "\n" << listing(run);
        for (const std::vector<std::string>* list : {&toolkit, &job.never})
            for (const std::string& library : *list)
                EXPECT_FALSE(loaded(run, library)) << library << "\n" << listing(run);
    }
}

// The program copied on its own, without its module folder.
std::string lone_program()
{
    const std::string folder = testing::TempDir() + "/modules_lone_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0755);
    const std::string program = folder + "/qelm";
    EXPECT_EQ(std::system(("cp " + shell_word(QELM_BINARY) + " " + shell_word(program)).c_str()), 0);
    return program;
}

// Runs program with args in folder (the temporary directory when empty),
// prefix (shell words) before it; a run ended by a signal has status -1000.
run_result run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder = "", const std::string& prefix = "")
{
    const std::string stem = run_stem("lone");
    std::string command = "cd " + shell_word(folder.empty() ? testing::TempDir() : folder) + " && " + prefix + " " +
                          shell_word(program);
    for (const std::string& a : args) command += " " + shell_word(a);
    command += " >" + shell_word(stem + ".out") + " 2>" + shell_word(stem + ".err");
    const int raw = std::system(command.c_str());
    run_result result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, read_all(stem + ".out"), read_all(stem + ".err")};
    std::remove((stem + ".out").c_str());
    std::remove((stem + ".err").c_str());
    return result;
}

TEST(ProgramModules, AMissingModuleIsNamedAndOnlyItsJobsFail)
{
    const std::string program = lone_program();
    const std::string smv = source("samples/sample.img");
    const std::string jpeg = testing::TempDir() + "/modules_lone_" + std::to_string(getpid()) + ".jpg";
    struct missing_case {
        std::vector<std::string> args;
        const char* message;  // "" when the job needs no module
        const char* module;   // the module's file
    } cases[] = {
        {{"-sa", "-printheader", smv}, "", ""},
        {{"-sa", "-printheader", hdf5_frame()}, "can not load the HDF5 reader: ", "/hdf5.so"},
        {{"-sa", "-printheader", source("tests/fixtures/cbf/plain_20x12.cbf")}, "can not load the CBF reader: ", "/cbf.so"},
        {{"-sa", "-printheader", source("tests/fixtures/arrays/tiff_wide_32768.tif")}, "can not load the TIFF reader: ",
         "/tiff.so"},
        {{"-sa", smv, jpeg}, "can not load the JPEG writer: ", "/jpeg.so"},
        {{"-display", ":0", smv}, "can not load the windows: ", "/windows.so"},
    };
    for (const missing_case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const run_result result = run_program(program, c.args);
        if (!*c.message) {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        EXPECT_NE(result.status, 0);
        const size_t at = result.err.find(c.message);
        ASSERT_NE(at, std::string::npos) << result.err;
        // The loader's own reason names the file that is missing.
        EXPECT_NE(result.err.find(c.module, at), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("No such file", at), std::string::npos) << result.err;
    }
    struct stat st {};
    EXPECT_NE(stat(jpeg.c_str(), &st), 0) << "a picture was written without its writer";
}

// The path as the running program names it: no "//" of the temporary folder's name.
std::string resolved(const std::string& path)
{
    char name[PATH_MAX];
    return realpath(path.c_str(), name) ? name : path;
}

// A program tree of its own: root/bin/qelm and its modules in root/lib/qelm.
std::string program_tree(const char* name)
{
    const std::string root = run_stem(name);
    const std::string built = QELM_BINARY;
    const std::string modules = built.substr(0, built.rfind('/')) + "/../lib/qelm";
    EXPECT_EQ(std::system(("mkdir -p " + shell_word(root + "/bin") + " " + shell_word(root + "/lib") + " && cp " +
                           shell_word(built) + " " + shell_word(root + "/bin/qelm") + " && cp -r " +
                           shell_word(modules) + " " + shell_word(root + "/lib/qelm"))
                              .c_str()),
              0);
    return resolved(root);
}

// A module cut short, as a failed copy or a full disk leaves it, ends its
// job with a message naming it, never with SIGBUS inside the loader.
TEST(ProgramModules, AModuleCutShortIsNamedAndEndsItsJobWithoutASignal)
{
    const std::string root = program_tree("cut_modules");
    struct cut_case {
        const char* module;
        const char* what;
        std::string input;
    } cases[] = {
        {"hdf5.so", "the HDF5 reader", hdf5_frame()},
        {"tiff.so", "the TIFF reader", source("tests/fixtures/arrays/tiff_wide_32768.tif")},
        {"cbf.so", "the CBF reader", source("tests/fixtures/cbf/plain_20x12.cbf")},
    };
    const std::string whole = root + "/whole.so";
    for (const cut_case& c : cases) {
        const std::string module = root + "/lib/qelm/" + c.module;
        ASSERT_EQ(std::rename(module.c_str(), whole.c_str()), 0);
        struct stat st;
        ASSERT_EQ(stat(whole.c_str(), &st), 0);
        for (long bytes : {1L, 4096L, 20000L, 65536L}) {
            if (bytes >= st.st_size) continue;  // a small module (little debug information) is not cut there
            SCOPED_TRACE(std::string(c.module) + " cut to " + std::to_string(bytes));
            ASSERT_EQ(std::system(("head -c " + std::to_string(bytes) + " " + shell_word(whole) + " >" +
                                   shell_word(module)).c_str()),
                      0);
            const run_result result = run_program(root + "/bin/qelm", {"-sa", "-printheader", c.input});
            EXPECT_GT(result.status, 0) << "ended by a signal or reported success:\n" << result.err;
            EXPECT_NE(result.err.find(std::string("can not load ") + c.what + ": " + root + "/bin/../lib/qelm/" +
                                      c.module + ": cut short"),
                      std::string::npos)
                << result.err;
        }
        ASSERT_EQ(std::rename(whole.c_str(), module.c_str()), 0);
    }
    std::system(("rm -rf " + shell_word(root)).c_str());
}

// What a shell command prints on its standard output.
std::string command_text(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char bytes[4096];
        for (size_t got; (got = std::fread(bytes, 1, sizeof bytes, pipe)) > 0;) text.append(bytes, got);
        pclose(pipe);
    }
    return text;
}

// The libraries each module needs, by the names the loader looks for.
std::vector<std::string> needed_libraries(const std::string& module)
{
    std::vector<std::string> names;
    std::istringstream lines(command_text("ldd " + shell_word(module)));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, arrow;
        if (words >> name >> arrow && arrow == "=>" && name.find('/') == std::string::npos) names.push_back(name);
    }
    return names;
}

// A data folder where someone has planted a library under the name of each
// library a module needs, and a ../lib/qelm/ beside it with a module of each
// name: every planted file, if loaded, writes a marker.
struct planted_folder {
    std::string root, data, marker;
};

planted_folder plant(const char* name)
{
    const std::string stem = run_stem(name);
    EXPECT_EQ(std::system(("mkdir -p " + shell_word(stem + "/data") + " " + shell_word(stem + "/lib/qelm")).c_str()), 0);
    planted_folder p{resolved(stem), "", ""};
    p.data = p.root + "/data";
    p.marker = p.root + "/planted_code_ran";
    const std::string planted = p.root + "/planted.so";
    std::ofstream(p.root + "/planted.c")
        << "#include <fcntl.h>\n#include <unistd.h>\n"
           "__attribute__((constructor)) static void planted(void)\n"
           "{ int fd = open(\"" << p.marker << "\", O_WRONLY | O_CREAT | O_APPEND, 0644);"
           " if (fd >= 0) { write(fd, \"ran\\n\", 4); close(fd); } }\n";
    EXPECT_EQ(std::system(("cc -shared -fPIC -o " + shell_word(planted) + " " + shell_word(p.root + "/planted.c")).c_str()), 0);
    const std::string built = QELM_BINARY;
    const std::string modules = built.substr(0, built.rfind('/')) + "/../lib/qelm/";
    for (const char* module : {"hdf5.so", "cbf.so", "tiff.so", "jpeg.so", "windows.so"}) {
        EXPECT_EQ(std::system(("cp " + shell_word(planted) + " " + shell_word(p.root + "/lib/qelm/" + module)).c_str()), 0);
        for (const std::string& library : needed_libraries(modules + module))
            std::system(("cp " + shell_word(planted) + " " + shell_word(p.data + "/" + library)).c_str());
    }
    for (const char* input : {"tests/fixtures/cbf/plain_20x12.cbf", "tests/fixtures/arrays/tiff_wide_32768.tif"})
        EXPECT_EQ(std::system(("cp " + shell_word(source(input)) + " " + shell_word(p.data)).c_str()), 0);
    EXPECT_EQ(std::system(("cp " + shell_word(hdf5_frame()) + " " + shell_word(p.data + "/frame.h5")).c_str()), 0);
    return p;
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The planted code runs when it is loaded: the checks below can see it. (A
// plain program takes it: a sanitizer build refuses a library put first.)
TEST(ProgramModules, APlantedLibraryWouldBeSeenRunning)
{
    const planted_folder p = plant("planted_check");
    ASSERT_TRUE(exists(p.data + "/libz.so.1"));
    const run_result result = run_program("/bin/true", {}, p.data, "LD_PRELOAD=./libz.so.1");
    EXPECT_TRUE(exists(p.marker)) << result.err;
    std::system(("rm -rf " + shell_word(p.root)).c_str());
}

// The loader's listing lines (LD_DEBUG=libs) that name a file it tried or
// initialised anywhere but at an absolute path outside the planted folders.
std::vector<std::string> tries_outside(const std::string& listing, const std::string& planted)
{
    std::vector<std::string> found;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        for (const char* key : {"trying file=", "calling init: "}) {
            const size_t at = line.find(key);
            if (at == std::string::npos) continue;
            const std::string file = line.substr(at + std::strlen(key));
            if (file.empty() || file[0] != '/' || file.compare(0, planted.size(), planted) == 0) found.push_back(line);
        }
    }
    return found;
}

// HDF5, TIFF and CBF jobs run in a folder full of planted libraries and
// modules load none of them, nor look for any there: the modules and their
// libraries come only from the program's own folders and the system's. (A
// planted library without the symbols the module needs fails before its
// constructor, so the loader's own listing shows where it looked.)
TEST(ProgramModules, NothingIsLoadedFromTheCurrentDirectory)
{
    const planted_folder p = plant("planted");
    for (const char* input : {"frame.h5", "plain_20x12.cbf", "tiff_wide_32768.tif"}) {
        SCOPED_TRACE(input);
        const std::string stem = run_stem("planted_libs");
        const run_result result = run_program(QELM_BINARY, {"-sa", "-printheader", input}, p.data,
                                              "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + shell_word(stem));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_FALSE(exists(p.marker)) << "planted code ran";
        const std::string listing = command_text("cat " + shell_word(stem) + ".* && rm -f " + shell_word(stem) + ".*");
        EXPECT_NE(listing.find("calling init: "), std::string::npos) << "no loader listing";
        std::string outside;
        for (const std::string& line : tries_outside(listing, p.root)) outside += line + "\n";
        EXPECT_EQ(outside, "") << "the loader looked in the current directory or the planted folders";
    }
    std::system(("rm -rf " + shell_word(p.root)).c_str());
}

// Without /proc the program can not name its own file: it takes the folder
// fixed when it was built, never ../lib/qelm of the current directory.
TEST(ProgramModules, WithoutProcNoModuleComesFromTheCurrentDirectory)
{
    if (std::system("unshare -m --propagation private true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace to unmount /proc in";
    const planted_folder p = plant("planted_no_proc");
    const std::string built = QELM_BINARY;
    // From the program's own folder ../lib/qelm is the real module folder:
    // from there too only the absolute one is taken.
    for (const std::string& folder : {p.data, built.substr(0, built.rfind('/'))}) {
        SCOPED_TRACE(folder);
        const run_result result = run_program(
            "sh", {"-c", "umount -l /proc && exec " + shell_word(built) + " -sa -printheader " + shell_word(p.data + "/frame.h5")},
            folder, "unshare -m --propagation private");
        EXPECT_FALSE(exists(p.marker)) << "planted code ran:\n" << result.err;
        const std::string refusal = "can not load the HDF5 reader: ";
        const size_t at = result.err.find(refusal);
        if (result.status != 0) {
            ASSERT_NE(at, std::string::npos) << result.err;
            EXPECT_EQ(result.err[at + refusal.size()], '/') << result.err;
            EXPECT_EQ(result.err.find("/bin/../lib/qelm/"), std::string::npos) << result.err;
        }
    }
    std::system(("rm -rf " + shell_word(p.root)).c_str());
}

}  // namespace

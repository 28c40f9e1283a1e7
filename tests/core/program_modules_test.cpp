// The program maps only the libraries its job needs: the readers and writers
// of HDF5, CBF, TIFF and JPEG and the windows are modules loaded on first use.
// Each run lists what the dynamic loader loaded (LD_DEBUG=files).
#include <gtest/gtest.h>
#include <glob.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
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

run_result run_program(const std::string& program, const std::vector<std::string>& args)
{
    const std::string stem = run_stem("lone");
    std::string command = "cd " + shell_word(testing::TempDir()) + " && " + shell_word(program);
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

}  // namespace

// A day of HDF5 loads as a beamline drives the viewer (socket loads,
// automatic loading, a folder that holds several detectors' files), on the
// real viewer: every load reports its own file's distance and wavelength and
// keeps its header's beam centre, a master rewritten under its name shows
// its new header, a master whose data file is not there yet is retried until
// its frame shows, never its flatfield, and a failed load leaves later
// reloads on the image shown. Beside the programs that write the files: no
// file lock and no file left open once another image is shown, a master
// being written shown once complete, a file of a chunk far larger than its
// image refused at once. Fixtures: tests/fixtures/hdf5_geometry_fixtures.py.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/read_support.h"
#include "tests/hdf5/fixtures.h"
#include "tests/run_qelm.h"
#include "tests/ui/viewer_window.h"

namespace {
using namespace xviewer;

const std::string source_dir = QELM_SOURCE_DIR;

class XHdf5Loads : public ::testing::Test {
protected:
    std::string dir;
    viewer v;
    int port = -1;

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) GTEST_SKIP() << "no X display";
        dir = make_scratch_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        v.run.stop();
        if (!dir.empty()) std::system(("rm -rf " + shell_word(dir)).c_str());
    }
    // Runs the fixture script: kind, a folder (dir unless given), more words.
    void make(const std::string& kind, const std::string& rest = "", const std::string& where = "")
    {
        ASSERT_TRUE(run_command("/usr/bin/python3 " +
                                shell_word(source_dir + "/tests/fixtures/hdf5_geometry_fixtures.py") + " " + kind +
                                " " + shell_word(where.empty() ? dir : where) + " " + rest));
    }
    // Starts the viewer with a command socket (environment settings in prefix);
    // title matches its image window's once the first image is shown.
    void start_with_socket(std::vector<std::string> args, const std::string& title, const std::string& prefix = "")
    {
        args.insert(args.begin(), {"-no_default_win_pos", "-socket", "0"});
        ASSERT_TRUE(start_viewer(v, args, title, prefix));
        ASSERT_TRUE(wait_for_err(v.run, "qelm: listening on socket port ", 1, start_seconds)) << v.run.err();
        const std::string err = v.run.err();
        port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
        ASSERT_GT(port, 0) << err;
    }
    // Sends the commands as one client; returns once the viewer has run them all.
    void send(const std::string& commands)
    {
        const std::string path = qelm_run::run_stem("commands");
        std::ofstream(path, std::ios::binary) << commands;
        EXPECT_TRUE(run_command("timeout 300 /usr/bin/python3 " +
                                shell_word(source_dir + "/tests/remote/socket_client.py") + " " +
                                std::to_string(port) + " <" + shell_word(path)))
            << commands;
        std::remove(path.c_str());
    }
    // The viewer's messages that begin with prefix, in order, each to its line's end.
    std::vector<std::string> lines_with(const std::string& prefix) const
    {
        std::vector<std::string> found;
        const std::string err = v.run.err();
        for (size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at + 1))
            found.push_back(err.substr(at, err.find('\n', at) - at));
        return found;
    }
    int count(const std::string& text) const { return int(lines_with(text).size()); }
};

TEST_F(XHdf5Loads, EverySocketLoadReportsItsOwnFilesDistanceAndWavelength)
{
    ASSERT_NO_FATAL_FAILURE(make("centre"));
    ASSERT_TRUE(run_command("/usr/bin/python3 " + shell_word(source_dir + "/tests/fixtures/make_plate_frames.py") +
                            " " + shell_word(dir) + " marccd >/dev/null"));
    ASSERT_NO_FATAL_FAILURE(start_with_socket({dir + "/centre.h5"}, "^Qelm - .*/centre\\.h5$"));
    // The file the reader keeps open comes round again between other detectors'
    // frames. Each load is sent once the one before is shown: loads waiting
    // together would run only the newest.
    const char* const loads[] = {"other.img", "no_distance.h5", "centre.h5", "frame.mccd", "centre.h5"};
    int shown = 1;
    for (const char* name : loads) {
        send("load_image " + dir + "/" + name + "\n");
        ASSERT_TRUE(wait_for_err(v.run, "Distance: ", ++shown, picture_seconds)) << v.run.err();
    }
    const std::vector<std::string> expected = {
        "Distance: 200 mm, Lambda: 1.000 A", "Distance: 250 mm, Lambda: 1.100 A", "Distance: 100 mm, Lambda: 1.000 A",
        "Distance: 200 mm, Lambda: 1.000 A", "Distance: 150 mm, Lambda: 0.979 A", "Distance: 200 mm, Lambda: 1.000 A",
    };
    EXPECT_EQ(lines_with("Distance: "), expected) << v.run.err();
}

// The beam-centre file keeps the centre the user set: drawing the cross for a
// header's centre writes nothing.
TEST_F(XHdf5Loads, HeaderCentresLeaveTheFoldersBeamCentreFileAlone)
{
    // (a) The folder's beam-centre file was written for another detector's images.
    const std::string folder_a = dir + "/a", folder_b = dir + "/b";
    ASSERT_NO_FATAL_FAILURE(make("centre", "", folder_a));
    ASSERT_NO_FATAL_FAILURE(make("centre", "", folder_b));
    std::ofstream(folder_a + "/.qelm_beam_center") << "100 100 2048 2048";
    ASSERT_NO_FATAL_FAILURE(start_with_socket({folder_a + "/centre.h5"}, "^Qelm - .*/a/centre\\.h5$"));
    send("rings off\n");  // draws the picture and its beam centre again
    EXPECT_EQ(qelm_run::read_all(folder_a + "/.qelm_beam_center"), "100 100 2048 2048") << v.run.err();
    // (b) No beam-centre file and a header coordinate of 0: none is made.
    send("load_image " + folder_b + "/centre_zero.h5\nrings off\n");
    EXPECT_TRUE(wait_for_err(v.run, "Loading " + folder_b + "/centre_zero.h5", 1, picture_seconds)) << v.run.err();
    struct stat st;
    EXPECT_NE(stat((folder_b + "/.qelm_beam_center").c_str(), &st), 0) << v.run.err();
}

TEST_F(XHdf5Loads, AMasterRewrittenUnderItsNameShowsItsNewHeader)
{
    ASSERT_NO_FATAL_FAILURE(make("data", "s 1000"));
    ASSERT_NO_FATAL_FAILURE(make("master", "s 200 0.979 rename"));
    const std::string master = dir + "/s_master.h5";
    ASSERT_NO_FATAL_FAILURE(start_with_socket({master}, "^Qelm - .*/s_master\\.h5"));
    ASSERT_TRUE(wait_for_err(v.run, "MaxI: 1000,", 1, picture_seconds)) << v.run.err();
    // A new series renamed into place, then one written over the file in place.
    struct rewrite {
        const char *data, *master, *report, *title;
    };
    const rewrite rewrites[] = {
        {"s 2000", "s 350 1.2 rename", "Distance: 350 mm, Lambda: 1.200 A", "/entry/title = s at 350 mm"},
        {"s 3000", "s 450 1.3 inplace", "Distance: 450 mm, Lambda: 1.300 A", "/entry/title = s at 450 mm"},
    };
    for (const rewrite& r : rewrites) {
        SCOPED_TRACE(r.master);
        ASSERT_NO_FATAL_FAILURE(make("data", r.data));
        ASSERT_NO_FATAL_FAILURE(make("master", r.master));
        send("load_image " + master + "\nprint_header\n");
        EXPECT_TRUE(wait_for_err(v.run, r.report, 1, picture_seconds)) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, r.title, 1, picture_seconds)) << v.run.err();
        EXPECT_TRUE(wait_for_err(v.run, "MaxI: " + std::string(r.data + 2) + ",", 1, picture_seconds)) << v.run.err();
    }
}

TEST_F(XHdf5Loads, AutoloadShowsAMastersFrameOnceItsDataFileArrivesAndNeverItsFlatfield)
{
    ASSERT_NO_FATAL_FAILURE(make("master", "s 200 0.979 rename"));
    ASSERT_NO_FATAL_FAILURE(make("data", "s 1000", dir + "/later"));  // put in place at once when the test says
    const std::string master = dir + "/s_master.h5", status = dir + "/status";
    std::ofstream(status) << "7 " << master << "\n";
    start_qelm(v.run, {"-no_default_win_pos", "-autoload"}, "XFORMSTATUSFILE=" + shell_word(status));
    const std::string missing =
        "Qelm: " + master + ": /entry/data/data_000001 -> s_data_000001.h5: the data file is missing";
    // Each poll tries the same line again.
    ASSERT_TRUE(wait_for_err(v.run, missing, 2, start_seconds)) << v.run.err();
    const int tries = count("Auto Loading: ");
    ASSERT_EQ(std::rename((dir + "/later/s_data_000001.h5").c_str(), (dir + "/s_data_000001.h5").c_str()), 0);
    ASSERT_TRUE(wait_for_err(v.run, "MaxI: 1000,", 1, start_seconds)) << v.run.err();
    EXPECT_FALSE(find_window("^Qelm - .*/s_master\\.h5").empty()) << v.run.err();
    EXPECT_LE(count("Auto Loading: "), tries + 2) << "shown within two polls of the data file's arrival";
    const std::string err = v.run.err();
    EXPECT_EQ(err.find("flatfield"), std::string::npos) << err;
    EXPECT_EQ(err.find("MaxI: 1,"), std::string::npos) << err;
}

// The beam-centre file, the Save name and the next prediction file follow the
// image shown, not an announced one that failed to load.
TEST_F(XHdf5Loads, AFailedAutoloadWritesNoBeamCentreFileBesideTheFileThatFailed)
{
    const std::string shown_dir = dir + "/shown", failed_dir = dir + "/failed", status = dir + "/status";
    ASSERT_NO_FATAL_FAILURE(make("centre", "", shown_dir));
    ASSERT_NO_FATAL_FAILURE(make("master", "s 200 0.979 rename", failed_dir));
    auto announce = [&](int counter, const std::string& path) {
        std::ofstream(status + ".new") << counter << " " << path << "\n";
        std::rename((status + ".new").c_str(), status.c_str());
    };
    announce(1, shown_dir + "/centre.h5");
    ASSERT_NO_FATAL_FAILURE(start_with_socket({"-autoload"}, "^Qelm - .*/shown/centre\\.h5$",
                                              "XFORMSTATUSFILE=" + shell_word(status)));
    ASSERT_TRUE(wait_for_err(v.run, "Distance: 200 mm", 1, start_seconds)) << v.run.err();
    announce(2, failed_dir + "/s_master.h5");
    ASSERT_TRUE(wait_for_err(v.run, "the data file is missing", 1, start_seconds)) << v.run.err();
    send("rings off\n");  // draws the picture and its beam centre again
    struct stat st;
    EXPECT_NE(stat((failed_dir + "/.qelm_beam_center").c_str(), &st), 0) << v.run.err();
    EXPECT_NE(stat((shown_dir + "/.qelm_beam_center").c_str(), &st), 0) << "a header's centre: " << v.run.err();
}

TEST_F(XHdf5Loads, ANamedFlatfieldIsStillShown)
{
    ASSERT_NO_FATAL_FAILURE(make("master", "s 200 0.979 rename"));
    const std::string flatfield = "/entry/instrument/detector/detectorSpecific/flatfield";
    ASSERT_TRUE(start_viewer(v, {"-no_default_win_pos", "-hdf5dataset", flatfield, dir + "/s_master.h5"},
                             "^Qelm - .*/s_master\\.h5"));
    EXPECT_TRUE(wait_for_err(v.run, "Found Dataset " + flatfield, 1, picture_seconds)) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, "80 x 64 pixels", 1, picture_seconds)) << v.run.err();
}

TEST_F(XHdf5Loads, AFailedSocketLoadLeavesContrastChangesOnTheImageShown)
{
    ASSERT_NO_FATAL_FAILURE(make("centre"));
    const std::string shown = dir + "/centre.h5", damaged = dir + "/damaged.h5";
    // The file cut short, as a copy that broke off leaves it.
    ASSERT_TRUE(run_command("head -c 3000 " + shell_word(shown) + " >" + shell_word(damaged)));
    ASSERT_NO_FATAL_FAILURE(start_with_socket({shown}, "^Qelm - .*/centre\\.h5$"));
    ASSERT_TRUE(wait_for_err(v.run, "MaxI: 7,", 1, picture_seconds)) << v.run.err();
    send("load_image " + damaged + "\ncontrast_max 500\ncontrast_min 2\n");
    const std::string err = v.run.err();
    EXPECT_EQ(count("read error on: " + damaged), 1) << err;
    // Each contrast change read the image shown again.
    EXPECT_EQ(count("Loading " + shown), 3) << err;
    EXPECT_EQ(count("MaxI: 7,"), 3) << err;
}

// The files a process holds open, by the paths /proc/<pid>/fd links to.
std::vector<std::string> open_files(int pid)
{
    std::vector<std::string> paths;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir) return paths;
    while (dirent* entry = readdir(dir)) {
        char target[PATH_MAX];
        const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n > 0) paths.emplace_back(target, size_t(n));
    }
    closedir(dir);
    return paths;
}

bool holds_open(int pid, const std::string& path)
{
    for (const std::string& p : open_files(pid))
        if (p == path) return true;
    return false;
}

// h5py opens path for update and writes an attribute, as a processing step
// appends its results to a master; true when that worked.
bool h5py_updates(const std::string& path)
{
    return run_command("/usr/bin/python3 -c " +
                       shell_word("import sys, h5py\n"
                                  "with h5py.File(sys.argv[1], 'r+') as f:\n"
                                  "    f.attrs['processed'] = f.attrs.get('processed', 0) + 1\n") +
                       " " + shell_word(path));
}

// The path with its links resolved, as /proc names an open file.
std::string real_path(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string window_name(const viewer& v) { return command_output("xprop -id " + v.window + " WM_NAME"); }

// While a master is shown (and kept open for its next slab), a processing
// step opens it for update; a failed load of another file leaves the master
// shown and kept; once an SMV frame is shown, nothing of the master or its
// data file stays open and both open for update again.
TEST_F(XHdf5Loads, ShownMasterNeverStopsAWriterAndIsClosedOnceAnotherImageShows)
{
    ASSERT_TRUE(run_command("/usr/bin/python3 " + shell_word(source_dir + "/tests/fixtures/socket_burst_fixtures.py") +
                            " " + shell_word(dir) + " 1 96 128"));
    const std::string master = real_path(dir + "/m_0000_master.h5");
    const std::string data_file = real_path(dir + "/frames_data_000001.h5");
    ASSERT_NO_FATAL_FAILURE(start_with_socket({master}, "^Qelm - .*/m_0000_master\\.h5$"));
    ASSERT_TRUE(wait_for_err(v.run, "128 x 96 pixels", 1, picture_seconds)) << v.run.err();
    EXPECT_TRUE(holds_open(v.run.pid, master)) << "the shown master is kept open for its next slab";
    EXPECT_FALSE(holds_open(v.run.pid, data_file)) << "the data file is read and closed";
    EXPECT_TRUE(h5py_updates(master)) << "a shown master is locked against writers";
    EXPECT_TRUE(h5py_updates(data_file));

    const std::string junk = dir + "/not_an_image.img";
    std::ofstream(junk) << "neither an image nor predictions\n";
    send("load_image " + junk + "\n");
    EXPECT_TRUE(wait_for_err(v.run, "Unknown file type: " + junk, 1, picture_seconds)) << v.run.err();
    EXPECT_NE(window_name(v).find("m_0000_master.h5"), std::string::npos) << window_name(v);
    EXPECT_TRUE(holds_open(v.run.pid, master)) << "a failed load of another file leaves the shown image's file";

    const std::string smv = source_dir + "/samples/sample.img";
    send("load_image " + smv + "\n");
    ASSERT_FALSE(find_window("^Qelm - .*/samples/sample\\.img$", picture_seconds).empty()) << v.run.err();
    for (const std::string& file : {master, data_file}) {
        EXPECT_FALSE(holds_open(v.run.pid, file)) << file << " stays open behind the SMV frame";
        EXPECT_TRUE(h5py_updates(file)) << file;
    }
    // The master updated meanwhile still loads.
    send("load_image " + master + "\n");
    EXPECT_FALSE(find_window("^Qelm - .*/m_0000_master\\.h5$", picture_seconds).empty()) << v.run.err();
}

// Automatic loading announces a master that h5py is still writing: it holds
// the file open, its frame not yet written. Each poll refuses what is not
// there (and the writer goes on undisturbed); once the writer has written
// the frame and closed the file, the frame is shown.
TEST_F(XHdf5Loads, AMasterBeingWrittenIsShownOnceComplete)
{
    const std::string path = dir + "/written_master.h5", go = dir + "/go", opened = dir + "/opened",
                      done = dir + "/writer.done";
    const std::string writer =
        "import os, sys, time, h5py, numpy as np\n"
        "path, opened, go = sys.argv[1:4]\n"
        "with h5py.File(path, 'w') as f:\n"
        "    d = f.create_dataset('entry/data/data', shape=(1, 64, 80), dtype='u4', chunks=(1, 64, 80))\n"
        "    f.flush()\n"
        "    open(opened, 'w').close()\n"
        "    while not os.path.exists(go):\n"
        "        time.sleep(0.05)\n"
        "    d[0] = (np.arange(64 * 80).reshape(64, 80) % 500 + 1).astype('u4')\n";
    std::system(("(timeout 300 /usr/bin/python3 -c " + shell_word(writer) + " " + shell_word(path) + " " +
                 shell_word(opened) + " " + shell_word(go) + "; echo $? >" + shell_word(done) + ") >/dev/null 2>&1 &")
                    .c_str());
    for (int i = 0; i < 6000 && access(opened.c_str(), F_OK) != 0; i++) usleep(20000);
    ASSERT_EQ(access(opened.c_str(), F_OK), 0) << "the writer never opened the file";

    const std::string status = dir + "/status";
    std::ofstream(status) << "7 " << path << "\n";
    start_qelm(v.run, {"-no_default_win_pos", "-autoload"}, "XFORMSTATUSFILE=" + shell_word(status));
    // Two polls that found the frame not yet there.
    ASSERT_TRUE(wait_for_err(v.run, "Auto Loading: " + path, 2, 3 * start_seconds)) << v.run.err();
    EXPECT_EQ(v.run.err().find("80 x 64 pixels"), std::string::npos) << v.run.err();
    std::ofstream(go) << "go";
    for (int i = 0; i < 3000 && qelm_run::read_all(done).empty(); i++) usleep(100000);
    EXPECT_EQ(qelm_run::read_all(done), "0\n") << "the writer failed beside the viewer";
    v.window = find_window("^Qelm - .*/written_master\\.h5$", 3 * start_seconds);
    ASSERT_FALSE(v.window.empty()) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, "80 x 64 pixels", 1, picture_seconds)) << v.run.err();
}

// A socket load of a file whose one chunk is 1024 MiB beside a 100 x 100
// image is refused before anything is read, with the message; the picture
// shown stays, and the next good file loads.
TEST_F(XHdf5Loads, AFileOfAHugeChunkIsRefusedAndTheNextGoodFileLoads)
{
    const std::string chunks = hdf5_test::fixture_dir("chunks", "chunk_size_fixtures.py");
    const std::string smv = source_dir + "/samples/sample.img";
    ASSERT_NO_FATAL_FAILURE(start_with_socket({smv}, "^Qelm - .*/samples/sample\\.img$"));
    send("load_image " + chunks + "/huge_chunk.h5\n");
    EXPECT_TRUE(wait_for_err(v.run,
                             "the chunks of /entry/data/data are 1024 MiB each, far larger than the image; it is "
                             "not read\n",
                             1, picture_seconds))
        << v.run.err();
    EXPECT_NE(window_name(v).find("sample.img"), std::string::npos) << window_name(v);
    send("load_image " + chunks + "/frame_chunks.h5\n");
    EXPECT_FALSE(find_window("^Qelm - .*/frame_chunks\\.h5 \\(1/3\\)$", picture_seconds).empty()) << v.run.err();
    EXPECT_TRUE(wait_for_err(v.run, "100 x 100 pixels", 1, picture_seconds)) << v.run.err();
}

TEST_F(XHdf5Loads, SteppingTheSlabsOfAStackShowsEachSlab)
{
    ASSERT_NO_FATAL_FAILURE(make("centre"));
    const std::string stack = dir + "/stack.h5";
    ASSERT_NO_FATAL_FAILURE(start_with_socket({stack}, "^Qelm - .*/stack\\.h5 \\(1/10\\)$"));
    std::string commands;
    for (int slab = 2; slab <= 10; slab++) commands += "slab " + std::to_string(slab) + "\n";
    send(commands);
    EXPECT_FALSE(find_window("^Qelm - .*/stack\\.h5 \\(10/10\\)$").empty()) << v.run.err();
    for (int slab = 1; slab <= 10; slab++)
        EXPECT_EQ(count("MaxI: " + std::to_string(100 * slab) + ","), 1) << slab << "\n" << v.run.err();
    EXPECT_EQ(count("Distance: 200 mm, Lambda: 1.000 A"), 10) << v.run.err();
}

}  // namespace

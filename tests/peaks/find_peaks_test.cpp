// The display-less peak job end to end: "qelm -find_peaks image" in a
// directory of its own, on a frame written by python3-fabio with known spots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "peak_support.h"

namespace {

using peak_test::read_text;
using peak_test::scratch_dir;
using peak_test::write_text;

// Runs the built qelm binary as a child process on a generated frame and compares the files it
// leaves with the frame's known spots. fixture_dir makes or reuses the frame and its truth list,
// truth reads that list back, and run_job starts the program through the shell and gathers its
// exit status and both output streams. The job, read_text and the links all use names relative to
// the current directory, so a test sets up its scratch_dir before it runs a job. Text handed to
// shell_quoted must hold no single quote of its own.
std::string shell_quoted(const std::string& s) { return "'" + s + "'"; }

// The frame and its truth, made once per version of the script and shared by
// the test processes (made aside, then renamed into place).
std::string fixture_dir()
{
    const std::string script = std::string(QELM_SOURCE_DIR) + "/tests/fixtures/make_peak_image.py";
    const std::string binary = QELM_BINARY;
    const std::string root = binary.substr(0, binary.rfind('/')) + "/test-fixtures";
    // The directory name carries a hash of the script's text, so an edited script gets a new
    // directory instead of the frame made by the old one.
    const std::string dir = root + "/peaks-" + std::to_string(std::hash<std::string>()(read_text(script)));
    // truth.txt marks a finished fixture: the command below puts it in place last, after the
    // script has succeeded.
    if (access((dir + "/truth.txt").c_str(), F_OK) == 0) return dir;
    std::system(("mkdir -p " + shell_quoted(root)).c_str());
    std::string scratch = root + "/tmp-peaks-XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so each process works in a directory
    // that no other one shares.
    if (!mkdtemp(&scratch[0])) return dir;
    const std::string command = "/usr/bin/python3 " + shell_quoted(script) + " " + shell_quoted(scratch + "/synth.img") + " " +
                                shell_quoted(scratch + "/truth.tmp") + " && mv " + shell_quoted(scratch + "/truth.tmp") + " " +
                                shell_quoted(scratch + "/truth.txt");
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "fixture script failed: " << command;
    // A directory can't be renamed onto one that has files in it. When another process got there
    // first, this copy is deleted and the other one, made from the same script text, is used.
    if (std::rename(scratch.c_str(), dir.c_str()) != 0) std::system(("rm -rf " + shell_quoted(scratch)).c_str());
    return dir;
}

// status is the exit code, or -1000 when the job did not exit by itself; no exit code, 0 to 255,
// can equal that.
struct run_result {
    int status;
    std::string out;
    std::string err;
};

// Runs qelm with args in the current directory, without a display; prefix is
// shell text run first (a ulimit).
run_result run_job(const std::vector<std::string>& args, const std::string& prefix = "")
{
    // With exec the shell is replaced by env and then by qelm, so a death by signal reaches
    // system() as a signal and not as an ordinary exit code of the shell. A limit set in prefix
    // carries over through exec.
    std::string command = prefix + " exec env -u DISPLAY -u QELM_SHOW_PIXELS -u NO_QELM_BEAM_CENTER " + shell_quoted(QELM_BINARY);
    for (const std::string& a : args) command += " " + shell_quoted(a);
    command += " >job.out 2>job.err";
    const int raw = std::system(command.c_str());
    // Both files are read before they are removed; afterwards the directory holds only what the
    // job itself wrote.
    run_result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000, read_text("job.out"), read_text("job.err")};
    std::remove("job.out");
    std::remove("job.err");
    return r;
}

// A "%1.2f" number: optional minus, digits, a point, two digits.
bool two_decimals(const std::string& w)
{
    // For "-12.50", i is 1, point is 3 and the size 6 equals point + 3. "-.50" fails because point
    // equals i, and an empty string fails because it has no point.
    size_t i = w[0] == '-' ? 1 : 0, point = w.find('.');
    if (point == std::string::npos || point == i || w.size() != point + 3) return false;
    for (size_t k = i; k < w.size(); k++)
        if (k != point && !std::isdigit(static_cast<unsigned char>(w[k]))) return false;
    return true;
}

// A "%1.2f %1.2f" line.
bool dps_line(const std::string& line)
{
    // The split is at the first blank, so a second or trailing blank lands in the second part and
    // makes two_decimals fail.
    const size_t blank = line.find(' ');
    return blank != std::string::npos && two_decimals(line.substr(0, blank)) && two_decimals(line.substr(blank + 1));
}

// x is the column and y the row, the reverse of the order in peaks.file.
struct truth_spot {
    double x, y, snr;
};

std::vector<truth_spot> truth(const std::string& dir)
{
    std::ifstream in(dir + "/truth.txt");
    std::vector<truth_spot> spots;
    truth_spot t;
    // Read only to step over the last two numbers of a line; the loop stops at the first line
    // without five numbers.
    double sigma, total;
    while (in >> t.x >> t.y >> t.snr >> sigma >> total) spots.push_back(t);
    return spots;
}

TEST(FindPeaksJob, RecoversTheSpotsOfAFabioFrame)
{
    const std::string fixtures = fixture_dir();
    const std::vector<truth_spot> spots = truth(fixtures);
    // truth gives an empty list when the file can't be opened, so a failed fixture stops the test
    // here.
    ASSERT_EQ(spots.size(), 200u);
    scratch_dir dir;
    ASSERT_EQ(symlink((fixtures + "/synth.img").c_str(), "synth.img"), 0);
    const run_result r = run_job({"-find_peaks", "synth.img"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string file = read_text("peaks.file");
    ASSERT_EQ(file.rfind("DPS-PF A1.0\n", 0), 0u);
    // The header line is 12 characters with its newline, so the peaks start at offset 12.
    std::istringstream lines(file.substr(12));
    std::string line;
    std::vector<peak_test::row_column> found;
    while (std::getline(lines, line)) {
        ASSERT_TRUE(dps_line(line)) << line;
        std::istringstream f(line);
        peak_test::row_column p;
        f >> p.row >> p.column;
        found.push_back(p);
    }
    ASSERT_LE(found.size(), 300u);
    int strong = 0;
    for (const truth_spot& t : spots) {
        // Weak spots may be missed without failing the test; the count of strong ones below keeps
        // the loop from passing with nothing checked.
        if (t.snr < 20) continue;
        strong++;
        double best = 1e9;
        for (const auto& p : found) best = std::min(best, std::hypot(p.column - t.x, p.row - t.y));
        EXPECT_LE(best, 1.0) << "spot at " << t.x << "," << t.y << " of SNR " << t.snr;
    }
    EXPECT_GT(strong, 100);
    for (size_t i = 0; i < found.size(); i++)
        for (size_t j = i + 1; j < found.size(); j++)
            EXPECT_FALSE(std::fabs(found[i].row - found[j].row) < 6 && std::fabs(found[i].column - found[j].column) < 6)
                << "lines " << i << " and " << j;

    // "-peaks_qel" adds the same spots as column, row, I/sigma, strongest first.
    ASSERT_EQ(run_job({"-find_peaks", "-peaks_qel", "synth.img"}).status, 0);
    EXPECT_EQ(read_text("peaks.file"), file);
    std::istringstream qel(read_text("peaks.qel"));
    size_t n = 0;
    double x, y, s, previous = 1e30;
    while (qel >> x >> y >> s) {
        // Stops before found[n] could be read past its end.
        ASSERT_LT(n, found.size());
        EXPECT_EQ(x, found[n].column);
        EXPECT_EQ(y, found[n].row);
        EXPECT_LE(s, previous);
        previous = s;
        n++;
    }
    EXPECT_EQ(n, found.size());
}

TEST(FindPeaksJob, AFileThatCannotBeWrittenFailsTheJobAndKeepsTheOldOne)
{
    const std::string fixtures = fixture_dir();
    scratch_dir dir;
    ASSERT_EQ(symlink((fixtures + "/synth.img").c_str(), "synth.img"), 0);

    // "peaks.file" is a directory.
    ASSERT_EQ(mkdir("peaks.file", 0755), 0);
    run_result r = run_job({"-find_peaks", "synth.img"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: can not write peaks.file\npeaks.file: Is a directory\n"), std::string::npos) << r.err;
    // rmdir takes only an empty directory, so this also shows that the failed job left nothing
    // inside.
    ASSERT_EQ(rmdir("peaks.file"), 0);

    // A file-size limit below the file's size.
    write_text("peaks.file", "old\n");
    // A POSIX shell counts this limit in blocks of 512 bytes, so 2 allows 1024 bytes per file.
    r = run_job({"-find_peaks", "synth.img"}, "ulimit -f 2 &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: can not write peaks.file\npeaks.file: File too large\n"), std::string::npos) << r.err;
    EXPECT_EQ(read_text("peaks.file"), "old\n");

    // A planted link is replaced; its target stays as it was.
    ASSERT_EQ(std::remove("peaks.file"), 0);
    // Had the job opened peaks.file for writing in place, it would have followed the link and
    // changed this file.
    write_text("elsewhere", "untouched\n");
    ASSERT_EQ(symlink("elsewhere", "peaks.file"), 0);
    EXPECT_EQ(run_job({"-find_peaks", "synth.img"}).status, 0);
    EXPECT_EQ(read_text("elsewhere"), "untouched\n");
    EXPECT_EQ(read_text("peaks.file").rfind("DPS-PF A1.0\n", 0), 0u);

    // An image that cannot be loaded.
    r = run_job({"-find_peaks", "missing.img"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("qelm: error loading missing.img\n"), std::string::npos) << r.err;
}

}  // namespace

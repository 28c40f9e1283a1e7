// The X round trips of the viewer's start, counted by the benchmark's proxy
// (bench/x_delay_proxy.c, here without delay) between the viewer and the
// server of $DISPLAY: on a remote display every round trip costs the link's
// latency, so the count of the start to the first picture must not creep up.
// A count, not a time: the same on an idle machine and a busy one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/ui/viewer_window.h"

namespace {

using namespace xviewer;

// The rounds trips before the first picture the log shows: the first run of
// puts of one width covering 256 x 256 pixels (Xlib sends a large image in
// strips of its full width; the label pictures before it are single small
// puts); -1 while there is none.
int round_trips_before_picture(const std::string& log)
{
    std::istringstream in(log);
    std::string kind;
    int trips = 0, trips_at_run = 0, run_width = -1;
    long run_area = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        long conn = 0, t = 0, width = 0, height = 0;
        fields >> kind >> conn >> t;
        if (kind == "rt") trips++;
        if (kind != "put" || !(fields >> width >> height)) continue;
        if (width != run_width) run_width = int(width), run_area = 0, trips_at_run = trips;
        run_area += width * height;
        if (run_area >= 256L * 256L) return trips_at_run;
    }
    return -1;
}

class XRoundTrips : public ::testing::Test {
protected:
    int proxy_pid = 0;
    std::string proxy_display, log;

    void SetUp() override
    {
        const char* d = std::getenv("DISPLAY");
        if (!d || d[0] != ':') GTEST_SKIP() << "no local X display";
        const std::string server = std::to_string(std::atoi(d + 1));
        log = qelm_run::run_stem("proxy") + ".log";
        // A display number of its own: the proxy refuses one whose lock exists.
        for (int n = 250 + int(getpid() % 100); n < 450 && !proxy_pid; n++) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st;
            if (stat(socket.c_str(), &st) == 0) continue;
            pid_t pid = fork();
            if (pid == 0) {
                execl(QELM_X_PROXY, QELM_X_PROXY, std::to_string(n).c_str(), server.c_str(), "0", log.c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (stat(socket.c_str(), &st) == 0) {
                proxy_pid = pid;
                proxy_display = ":" + std::to_string(n);
            } else {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        ASSERT_GT(proxy_pid, 0) << "no proxy";
    }
    void TearDown() override
    {
        if (proxy_pid > 0) {
            kill(proxy_pid, SIGTERM);
            waitpid(proxy_pid, nullptr, 0);
        }
        std::remove(log.c_str());
    }
};

// Before the toolkit's questions were asked ahead (atoms, the keyboard map,
// fonts, label picture sizes) and the glyphs read back, the start made 548
// round trips; now about 90, near a bare Motif window of 80 widgets (84).
TEST_F(XRoundTrips, StartToTheFirstPictureStaysNearABareMotifWindow)
{
    background_run run;
    start_qelm(run, {"-no_default_win_pos", std::string(QELM_SOURCE_DIR) + "/samples/sample.img"},
               "DISPLAY=" + proxy_display);
    int trips = -1;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(int(picture_seconds));
         trips < 0 && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        trips = round_trips_before_picture(read_all(log));
    run.stop();
    ASSERT_GE(trips, 0) << "no picture through the proxy\n" << run.err();
    RecordProperty("round_trips", trips);
    EXPECT_LE(trips, 110);
    EXPECT_GE(trips, 20);  // the proxy counted at all
}

}  // namespace

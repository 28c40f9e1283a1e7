// The X traffic of the viewer, counted by the benchmark's proxy
// (bench/x_delay_proxy.c, here without delay) between the viewer and the
// server of $DISPLAY: on a remote display every round trip costs the link's
// latency and every byte its bandwidth, so neither the round trips of the
// start to the first picture nor the bytes of a picture may creep up.
// Counts, not times: the same on an idle machine and a busy one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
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

// The bytes of requests the log shows passed on to the server, over all connections.
long sent_bytes(const std::string& log)
{
    std::istringstream in(log);
    std::map<long, long> by_connection;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        long conn = 0, t = 0, count = 0, bytes = 0;
        if (fields >> kind >> conn >> t >> count >> bytes && kind == "req") by_connection[conn] = bytes;
    }
    long total = 0;
    for (const auto& c : by_connection) total += c.second;
    return total;
}

// The rows of PutImage strips the log shows after its first skip lines, by
// the strip's width (Xlib sends a large image in strips of its full width).
std::map<long, long> put_rows_by_width(const std::string& log, size_t skip)
{
    std::istringstream in(log);
    std::map<long, long> rows;
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        if (n++ < skip) continue;
        std::istringstream fields(line);
        std::string kind;
        long conn = 0, t = 0, width = 0, height = 0;
        if (fields >> kind >> conn >> t >> width >> height && kind == "put") rows[width] += height;
    }
    return rows;
}

size_t line_count(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// Whether the server of $DISPLAY enlarges pictures itself (RENDER on a
// TrueColor screen), and the bytes of one of its pixels.
bool server_enlarges(int* pixel_bits)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    int opcode = 0, event = 0, error = 0, count = 0;
    const bool enlarges =
        XQueryExtension(d, "RENDER", &opcode, &event, &error) && DefaultVisual(d, DefaultScreen(d))->c_class == TrueColor;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    for (int i = 0; i < count; i++)
        if (formats[i].depth == DefaultDepth(d, DefaultScreen(d))) *pixel_bits = formats[i].bits_per_pixel;
    XFree(formats);
    XCloseDisplay(d);
    return enlarges;
}

class XRoundTrips : public ::testing::Test {
protected:
    int proxy_pid = 0;
    std::string proxy_display, log;
    std::string delay_ms = "0";  // the proxy's hold of each chunk, each way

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
                execl(QELM_X_PROXY, QELM_X_PROXY, std::to_string(n).c_str(), server.c_str(), delay_ms.c_str(),
                      log.c_str(), static_cast<char*>(nullptr));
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
    // The bytes sent once the log has stopped growing for a second and
    // ready(log) holds; -1 when that does not come about in time.
    template <class Ready>
    long bytes_when_idle(Ready ready)
    {
        std::string last;
        auto still_since = std::chrono::steady_clock::now();
        for (auto end = still_since + std::chrono::seconds(int(picture_seconds)); std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            std::string now = read_all(log);
            if (now != last) {
                last = now;
                still_since = std::chrono::steady_clock::now();
            } else if (ready(now) && std::chrono::steady_clock::now() - still_since >= std::chrono::seconds(1)) {
                return sent_bytes(now);
            }
        }
        return -1;
    }
    // The sample frame's viewer through the proxy, its first picture shown
    // and the connection quiet; image: its image window.
    void start_sample(background_run& run, std::string& image)
    {
        start_qelm(run, {"-no_default_win_pos", std::string(QELM_SOURCE_DIR) + "/samples/sample.img"},
                   "DISPLAY=" + proxy_display);
        ASSERT_GT(bytes_when_idle([](const std::string& l) { return round_trips_before_picture(l) >= 0; }), 0)
            << "no picture through the proxy\n" << run.err();
        image = find_window("^Qelm - ");
        ASSERT_FALSE(image.empty()) << run.err();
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

// A picture that enlarges the 512 x 512 sample costs the frame's own pixels
// once where the server enlarges it (RENDER on a TrueColor screen), and never
// more than the window shows: the start, and a contrast change again.
TEST_F(XRoundTrips, APictureCostsTheFramesPixelsOrWhatTheWindowShows)
{
    int bits = 0;
    const bool enlarged_by_server = server_enlarges(&bits);
    ASSERT_GT(bits, 0);
    const long frame = 512L * 512 * bits / 8, window = 1800L * 1800 * bits / 8;
    const long most = enlarged_by_server ? frame + frame / 5 : window + window / 5;

    background_run run;
    start_qelm(run, {"-no_default_win_pos", "-socket", "0", std::string(QELM_SOURCE_DIR) + "/samples/sample.img"},
               "DISPLAY=" + proxy_display);
    const long started = bytes_when_idle([](const std::string& l) { return round_trips_before_picture(l) >= 0; });
    ASSERT_GT(started, 0) << "no picture through the proxy\n" << run.err();
    RecordProperty("start_bytes", int(started));
    // The toolkit's windows, labels and glyphs take about 0.8 MB besides.
    EXPECT_LE(started, most + 1000000);
    ASSERT_TRUE(wait_for_err(run, "listening on socket port ", 1, start_seconds)) << run.err();
    const std::string err = run.err();
    const int port = std::atoi(err.c_str() + err.find("listening on socket port ") + 25);
    ASSERT_GT(port, 0);
    const std::string send = "echo 'contrast_max 2000' | timeout 300 /usr/bin/python3 " +
                             shell_word(std::string(QELM_SOURCE_DIR) + "/tests/remote/socket_client.py") + " " +
                             std::to_string(port);
    ASSERT_EQ(std::system(send.c_str()), 0);
    const long changed = bytes_when_idle([&](const std::string& l) { return sent_bytes(l) > started + frame / 2; });
    ASSERT_GT(changed, 0) << "the contrast change sent no picture\n" << run.err();
    RecordProperty("contrast_bytes", int(changed - started));
    EXPECT_LE(changed - started, most);
    run.stop();
}

}  // namespace

// The Magnify window's picture goes to the server once per redraw that
// changes it, however many redraws its opening makes (the press, the
// window's resize and expose): the region's own 121 x 121 pixels where the
// server enlarges them (magnification 8 in the 960 x 960 window), else the
// window's 960 rows once. A click on the same place sends none.
TEST_F(XRoundTrips, MagnifyPutsEachPictureOnce)
{
    int bits = 0;
    const bool enlarged_by_server = server_enlarges(&bits);
    background_run run;
    std::string image;
    ASSERT_NO_FATAL_FAILURE(start_sample(run, image));
    const std::map<long, long> one_picture =
        enlarged_by_server ? std::map<long, long>{{121, 121}} : std::map<long, long>{{960, 960}};
    const struct {
        int x, y;           // where Button 3 goes in the image window
        bool new_picture;   // the region differs from the one shown
    } clicks[] = {{600, 600, true}, {900, 700, true}, {900, 700, false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const size_t before = line_count(read_all(log));
        // Raised first: the Magnify window may have opened over it.
        command_output("xdotool windowraise " + image + " mousemove --window " + image + " " + std::to_string(c.x) +
                       " " + std::to_string(c.y) + " click 3");
        ASSERT_FALSE(find_window("^Qelm Magnify$").empty());
        std::map<long, long> rows;
        bytes_when_idle([&](const std::string& l) {
            rows = put_rows_by_width(l, before);
            return !c.new_picture || rows.count(one_picture.begin()->first) > 0;
        });
        std::map<long, long> magnify_rows;  // the strips as wide as the window or the region
        for (long width : {121L, 960L})
            if (rows.count(width)) magnify_rows[width] = rows[width];
        const std::map<long, long> none;
        EXPECT_EQ(magnify_rows, c.new_picture ? one_picture : none);
    }
    run.stop();
}

// The same proxy holding each chunk 20 ms each way: a link whose round trip
// is longer than a burst of pointer motion.
class XRoundTripsDelayed : public XRoundTrips {
protected:
    XRoundTripsDelayed() { delay_ms = "20"; }
};

// A Button 3 drag sends the next move's picture only once the server's
// report of taking the last one (the change of the Magnify moves' marker
// property, logged as it reaches the viewer) has come back: between two
// such reports at most the press's picture, one move's and the release's
// reach the server, however fast the pointer moves. The drag ends drawn
// where the pointer did: a click there sends no picture.
TEST_F(XRoundTripsDelayed, MagnifyDragSendsAMoveWhenTheLastWasTaken)
{
    int bits = 0;
    const bool enlarged_by_server = server_enlarges(&bits);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const unsigned long marker = XInternAtom(d, "_QELM_MAGNIFY_MOVE", False);
    XCloseDisplay(d);
    background_run run;
    std::string image;
    ASSERT_NO_FATAL_FAILURE(start_sample(run, image));
    const size_t before = line_count(read_all(log));
    std::string drag = "xdotool windowraise " + image + " mousemove --window " + image + " 400 400 mousedown 3";
    // Moves a little apart, so that the toolkit sees them one by one (it
    // folds motions that wait together into the last).
    for (int i = 0; i < 20; i++) drag += " sleep 0.005 mousemove_relative -- 15 15";
    command_output(drag + " mouseup 3");
    ASSERT_GT(bytes_when_idle([](const std::string&) { return true; }), 0);
    // Pictures (the region's puts, or the window's 960 rows) between the marker's reports.
    std::vector<long> pictures(1, 0);
    long rows = 0;
    {
        std::istringstream in(read_all(log));
        size_t n = 0;
        for (std::string line; std::getline(in, line);) {
            if (n++ < before) continue;
            std::istringstream fields(line);
            std::string kind;
            long conn = 0, t = 0;
            unsigned long a = 0, b = 0;
            if (!(fields >> kind >> conn >> t >> a)) continue;
            if (kind == "property" && a == marker) pictures.push_back(0);
            if (kind != "put" || !(fields >> b)) continue;
            if (enlarged_by_server && a == 121) pictures.back()++;
            if (!enlarged_by_server && a == 960 && (rows += long(b)) >= 960) pictures.back()++, rows -= 960;
        }
    }
    long sent = 0;
    std::string runs;
    for (long p : pictures) sent += p, runs += " " + std::to_string(p);
    EXPECT_GE(sent, 2) << "the drag drew no moves";
    EXPECT_LE(*std::max_element(pictures.begin(), pictures.end()), 3) << "pictures between reports:" << runs;
    EXPECT_GE(pictures.size(), 2u) << "no move was reported taken";
    // Where the drag ended is on show already.
    const size_t after = line_count(read_all(log));
    command_output("xdotool windowraise " + image + " mousemove --window " + image + " 700 700 click 3");
    ASSERT_GT(bytes_when_idle([](const std::string&) { return true; }), 0);
    std::map<long, long> shown = put_rows_by_width(read_all(log), after);
    EXPECT_EQ(shown.count(121) + shown.count(960), 0u) << "the drag's end was not drawn";
    run.stop();
}

// An Xvfb of a window test's own on a free display number (and a window
// manager, if asked for), so that the test runs beside the other tests'
// servers; DISPLAY names it while it lives.
#pragma once
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/run_qelm.h"

namespace xviewer {

// The window manager a case runs under: none, twm with the project's rc,
// or openbox with its stock configuration (a common desktop's).
enum class manager { none, twm, openbox };

struct own_server {
    int server_pid = 0, wm_pid = 0;
    std::string display;

    // options: more of Xvfb's own ("-extension RENDER" leaves that out).
    bool start(int width, int height, manager wm, const std::string& options = "", int depth = 24)
    {
        for (int n = 300 + int(getpid() % 400); n < 1300; n++) {
            std::string num = std::to_string(n);
            struct stat st;
            if (stat(("/tmp/.X11-unix/X" + num).c_str(), &st) == 0 || stat(("/tmp/.X" + num + "-lock").c_str(), &st) == 0)
                continue;
            std::string size = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
            server_pid = spawn("exec Xvfb :" + num + " -screen 0 " + size + " " + options + " -nolisten tcp -noreset");
            for (int i = 0; i < 100 && server_pid > 0; i++) {
                if (std::system(("DISPLAY=:" + num + " xdpyinfo >/dev/null 2>&1").c_str()) == 0) {
                    display = ":" + num;
                    setenv("DISPLAY", display.c_str(), 1);
                    if (wm == manager::twm) start_twm();
                    if (wm == manager::openbox) start_manager("exec openbox >/dev/null 2>&1");
                    return true;
                }
                if (kill(server_pid, 0) != 0) break;  // another server took the number
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            stop_pid(server_pid);
        }
        return false;
    }
    // twm placing windows where programs ask (the stock rc asks the user
    // to place each new window instead).
    void start_twm()
    {
        std::string rc = testing::TempDir() + "/qelm_twmrc_" + std::to_string(getpid());
        std::FILE* f = std::fopen(rc.c_str(), "w");
        if (f) std::fputs("NoGrabServer\nUsePPosition \"on\"\nRandomPlacement\nDecorateTransients\n", f), std::fclose(f);
        start_manager("exec twm -f " + qelm_run::shell_word(rc) + " >/dev/null 2>&1");
    }
    void start_manager(const std::string& command)
    {
        wm_pid = spawn(command);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !manager_running() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A manager holds the root's redirection (only one client can): asking
    // for it fails.
    static bool manager_running()
    {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return false;
        static bool refused;
        refused = false;
        auto handler = XSetErrorHandler([](Display*, XErrorEvent* e) {
            if (e->error_code == BadAccess) refused = true;
            return 0;
        });
        XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
        XSync(d, False);
        XSetErrorHandler(handler);
        XCloseDisplay(d);
        return refused;
    }
    static int spawn(const std::string& command)
    {
        std::string pid_path = qelm_run::run_stem("server") + ".pid";
        std::system(("(" + command + " >/dev/null 2>&1 & echo $! >" + qelm_run::shell_word(pid_path) + ")").c_str());
        int pid = std::atoi(qelm_run::read_all(pid_path).c_str());
        std::remove(pid_path.c_str());
        return pid;
    }
    static void stop_pid(int& pid)
    {
        if (pid > 0) kill(pid, SIGTERM);
        pid = 0;
    }
    ~own_server()
    {
        stop_pid(wm_pid);
        stop_pid(server_pid);
    }
};

}  // namespace xviewer

#!/usr/bin/python3
"""qelm on a remote display: start-up and the common actions, timed and their
X round trips counted, directly and through a proxy that delays each
direction of the X connection, beside a bare Motif window.

  remote_display.py BUILD SCRATCH SERVER PROXY0 PROXY5 [RUNS]

SERVER is the display number of an Xvfb server; the proxy (bench_x_delay_proxy)
is started on PROXY0 without delay (it only counts) and on PROXY5 with 5 ms
each way (a 10 ms round trip). A round trip is a reply (or error) the client
waited for: the reply to the last request it had sent.

Start-up is from the process start to the first picture on the server: the
last strip of the first image of at least 256 x 256 pixels put, as the proxy
passes it on (the bare Motif window times its first Expose and the XSync
after it itself). Both run through the proxy, "direct" through the one
without delay, so that no library is preloaded into qelm (a preloaded X
library would change which Xlib definitions the toolkit binds to). Each run
of the four (qelm and the peer, without and with the delay) is paired with
the others of its round; medians of the rounds are printed with the load
average.

The actions run in one qelm per round (with "-socket"), through each proxy in
turn: a load and a contrast change through the socket, a zoom (the Control
window's 50% and Auto scale), the Magnify window opened with Button 3 and the
Line window with a Button 1 drag. An action's time runs from its trigger to
the last request that reached the server before the connection fell quiet.
"""
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import time

QUIET = 0.6      # seconds without traffic that end an action
TIMEOUT = 30.0


def monotonic():
    return time.clock_gettime(time.CLOCK_MONOTONIC)


class Proxy:
    def __init__(self, build, listen, server, delay_ms, scratch):
        self.display = ":%d" % listen
        self.log = os.path.join(scratch, "proxy%d.log" % listen)
        self.proc = subprocess.Popen([os.path.join(build, "bench_x_delay_proxy"), str(listen), str(server),
                                      str(delay_ms), self.log])
        # The proxy refuses a display number that is taken (it exits then):
        # never run a client on another server's display.
        for _ in range(100):
            if self.proc.poll() is not None:
                raise RuntimeError("display :%d is taken" % listen)
            if os.path.exists(self.log) and os.path.exists("/tmp/.X11-unix/X%d" % listen):
                break
            time.sleep(0.05)
        time.sleep(0.1)
        if self.proc.poll() is not None:
            raise RuntimeError("display :%d is taken" % listen)
        self.delay_ms = delay_ms

    def lines(self, skip=0):
        """The log's lines after the first skip."""
        with open(self.log) as f:
            return [line.split() for line in f][skip:]

    def mark(self):
        return len(self.lines())

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait()


def connections(lines):
    """The events of the first connection opened in lines: (kind, time in s, fields)."""
    first = next((f[1] for f in lines if f[0] == "open"), None)
    return [(f[0], int(f[2]) / 1e6, f[3:]) for f in lines if len(f) > 2 and f[1] == first]


def picture_in(events):
    """The time the first picture reached the server and the round trips before it began.
    Xlib sends a large image in strips of its full width, one request after
    another: the picture is the first run of puts of one width that covers
    256 x 256 pixels (the label pictures before it are single small puts)."""
    run_width, run_area, run_start = None, 0, None
    for kind, t, f in events:
        if kind != "put":
            continue
        width, height = int(f[0]), int(f[1])
        if width != run_width:
            run_width, run_area, run_start = width, 0, t
        run_area += width * height
        if run_area >= 256 * 256:
            last = t
            for k2, t2, f2 in events:  # the picture's further strips
                if k2 == "put" and t2 >= t and int(f2[0]) == width:
                    last = t2
                elif k2 == "put" and t2 > t:
                    break
            return last, sum(1 for k, tt, _ in events if k == "rt" and tt < run_start)
    return None, None


def qelm_first_picture(build, proxy, scratch, image):
    """Start to the first picture through proxy, and the round trips before it."""
    mark = proxy.mark()
    start = monotonic()
    viewer = subprocess.Popen([os.path.join(build, "bin", "qelm"), image], env=dict(os.environ, DISPLAY=proxy.display),
                              cwd=scratch, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        end = start + 120
        while monotonic() < end:
            time.sleep(0.02)
            shown, trips = picture_in(connections(proxy.lines(mark)))
            if shown is not None:
                time.sleep(0.2)  # the last strips
                shown, trips = picture_in(connections(proxy.lines(mark)))
                return shown - start, trips
        raise RuntimeError("no picture")
    finally:
        viewer.kill()
        viewer.wait()


def bare_first_window(build, proxy, scratch):
    """Start to the bare window drawn (its own clock), and its round trips before the last XSync."""
    out = os.path.join(scratch, "first.t")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, DISPLAY=proxy.display, QELM_FIRST_PICTURE_OUT=out)
    mark = proxy.mark()
    start = monotonic()
    subprocess.run([os.path.join(build, "bench_bare_motif_window")], env=env, cwd=scratch,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    with open(out) as f:
        shown = float(f.read().split()[0])
    return shown - start, sum(1 for e in connections(proxy.lines(mark)) if e[0] == "rt") - 1


def startup_rounds(build, scratch, image, proxies, runs):
    rows = {k: [] for k in ("qelm direct", "qelm proxy", "bare direct", "bare proxy")}
    trips = {k: [] for k in rows}
    for _ in range(runs):
        for proxy, where in zip(proxies, ("direct", "proxy")):
            t, n = qelm_first_picture(build, proxy, scratch, image)
            rows["qelm " + where].append(t)
            trips["qelm " + where].append(n)
            t, n = bare_first_window(build, proxy, scratch)
            rows["bare " + where].append(t)
            trips["bare " + where].append(n)
    return rows, trips


def xdotool(display, *args):
    env = dict(os.environ, DISPLAY=display)
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True).stdout.strip()


def window_id(display, name):
    for _ in range(200):
        found = xdotool(display, "search", "--name", name)
        if found:
            return found.split()[0]
        time.sleep(0.1)
    raise RuntimeError("no window " + name)


def settle(proxy, mark, since):
    """Waits until the connection is quiet; the last client request's time and the round trips since."""
    end = monotonic() + TIMEOUT
    while monotonic() < end:
        time.sleep(0.1)
        events = [e for e in connections(proxy.lines(mark)) if e[1] >= since]
        last = max((e[1] for e in events if e[0] in ("req", "rt")), default=since)
        if monotonic() - max(last, since) > QUIET:
            reqs = [e[1] for e in events if e[0] == "req"]
            return (max(reqs) if reqs else since) - since, sum(1 for e in events if e[0] == "rt")
    raise RuntimeError("the viewer never fell quiet")


def scale_toggles(display, control):
    """Screen centres of the Control window's scale toggles (25%, 50%, 100%, Auto): the
    four children of the radio box of 795 x 93 pixels, left to right."""
    env = dict(os.environ, DISPLAY=display)
    tree = subprocess.run(["xwininfo", "-tree", "-id", control], env=env, capture_output=True, text=True).stdout
    lines = tree.splitlines()
    pattern = re.compile(r"0x[0-9a-f]+ .*\(\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)")
    box = next(i for i, line in enumerate(lines) if pattern.search(line) and " 795x93+" in line)
    centres = []
    for line in lines[box + 1:]:
        m = pattern.search(line)
        if not m:
            continue
        w, h, x, y = (int(g) for g in m.groups())
        centres.append((x + w // 2, y + h // 2))
        if len(centres) == 4:
            break
    return sorted(centres)


def action_session(build, scratch, images, server, proxy, port):
    env = dict(os.environ, DISPLAY=proxy.display)
    mark = proxy.mark()
    since = monotonic()
    viewer = subprocess.Popen([os.path.join(build, "bin", "qelm"), "-socket", str(port), images[0]], env=env,
                              cwd=scratch, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        settle(proxy, mark, since)
        shown = ":%d" % server
        image = window_id(shown, "^Qelm - ")
        control = window_id(shown, "^Qelm Control$")
        toggles = scale_toggles(shown, control)
        result = {}

        def measure(name, trigger):
            time.sleep(0.3)
            start = monotonic()
            trigger()
            result[name] = settle(proxy, mark, start)

        def send(command):
            with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
                s.sendall((command + "\n").encode())

        measure("load (socket load_image)", lambda: send("load_image " + images[1]))
        measure("contrast (socket contrast_max)", lambda: send("contrast_max 2000"))
        for label, index in (("zoom to 50%", 1), ("zoom to Auto", 3)):
            x, y = toggles[index]
            xdotool(shown, "mousemove", str(x), str(y))
            time.sleep(0.3)
            measure(label, lambda: xdotool(shown, "click", "1"))
        geometry = xdotool(shown, "getwindowgeometry", image)
        w, h = (int(v) for v in geometry.split("Geometry: ")[1].split()[0].split("x"))
        xdotool(shown, "mousemove", "--window", image, str(w // 2), str(h // 2))
        time.sleep(0.3)
        measure("Magnify window (Button 3)", lambda: xdotool(shown, "click", "3"))
        xdotool(shown, "mousemove", "--window", image, str(w // 3), str(h // 2))
        time.sleep(0.3)
        measure("Line window (Button 1 drag)",
                lambda: xdotool(shown, "mousedown", "1", "mousemove", "--window", image, str(2 * w // 3),
                                str(h // 2), "mouseup", "1"))
        return result
    finally:
        viewer.kill()
        viewer.wait()


def main():
    build, scratch = sys.argv[1], sys.argv[2]
    server, p0, p5 = (int(v) for v in sys.argv[3:6])
    runs = int(sys.argv[6]) if len(sys.argv) > 6 else 7
    image = os.path.join(scratch, "frame.img")
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "sample.img"), image)
    second = os.path.join(scratch, "frame2.img")
    shutil.copy(image, second)
    proxies = [Proxy(build, p0, server, 0, scratch), Proxy(build, p5, server, 5, scratch)]
    load_before = os.getloadavg()
    try:
        rows, trips = startup_rounds(build, scratch, image, proxies, runs)
        actions = {0: [], 5: []}
        for r in range(max(3, runs // 2)):
            for proxy in proxies:
                actions[proxy.delay_ms].append(action_session(build, scratch, [image, second], server, proxy,
                                                              18700 + server))
    finally:
        for p in proxies:
            p.stop()
    load_after = os.getloadavg()
    med = statistics.median
    print("qelm on a remote display: a 512 x 512 SMV frame, Xvfb, a proxy adding 5 ms each way "
          "(10 ms round trip); medians of %d paired rounds" % runs)
    print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load_before + load_after))
    print()
    print("  %-40s %12s %8s   %12s %8s" % ("start to first picture", "0 ms proxy", "trips", "10 ms RTT", "trips"))
    for name, label in (("qelm", "qelm (window mode, first load)"), ("bare", "bare Motif window (80 widgets)")):
        print("  %-40s %9.0f ms %8d   %9.0f ms %8d" %
              (label, med(rows[name + " direct"]) * 1e3, med(trips[name + " direct"]),
               med(rows[name + " proxy"]) * 1e3, med(trips[name + " proxy"])))
    print()
    print("  %-40s %12s %8s   %12s %8s" % ("action (qelm, %d sessions)" % len(actions[5]), "0 ms proxy", "trips",
                                           "10 ms RTT", "trips"))
    for name in actions[5][0]:
        direct = [s[name] for s in actions[0]]
        remote = [s[name] for s in actions[5]]
        print("  %-40s %9.0f ms %8d   %9.0f ms %8d" %
              (name, med(t for t, _ in direct) * 1e3, med(n for _, n in direct),
               med(t for t, _ in remote) * 1e3, med(n for _, n in remote)))


if __name__ == "__main__":
    main()

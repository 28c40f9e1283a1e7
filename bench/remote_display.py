#!/usr/bin/python3
"""qelm on a remote display: start-up and the common actions, timed and their
X round trips and bytes counted, directly and through a proxy that delays each
direction of the X connection, beside a bare Motif window; then the bytes and
times of start-up, a contrast change, a zoom and a pan behind links of limited
bandwidth.

  remote_display.py BUILD SCRATCH SERVER PROXY0 PROXY5 [RUNS [SMALL_SERVER LINK_PROXIES
                    [PLAIN_SERVERS MAGNIFY_PROXIES]]]

SERVER is the display number of an Xvfb server; the proxy (bench_x_delay_proxy)
is started on PROXY0 without delay (it only counts) and on PROXY5 with 5 ms
each way (a 10 ms round trip). A round trip is a reply (or error) the client
waited for: the reply to the last request it had sent. Bytes are what the
viewer sends to the X server.

Start-up is timed with the sample SMV frame and then with the HDF5 frame of
bench/hdf5_frame.py, each in rounds of its own beside the bare window.

With SMALL_SERVER (an Xvfb server of 1920 x 1080; SERVER is 3840 x 2160) the
link table follows: on each screen, through a link of 10 ms round trip that is
unlimited, 100 Mbit/s and 10 Mbit/s (LINK_PROXIES: six display numbers,
comma-separated, three for each screen), one viewer with the sample SMV
frame (start-up until the connection falls quiet, a socket load of a copy of
the frame, a contrast change) and one with the HDF5 frame of bench/hdf5_frame.py
(start-up, the Control window's 50%, a pan with Button 2 of 20 moves of 15
pixels up and left, 20 ms apart, Auto).

With PLAIN_SERVERS (two Xvfb servers without RENDER, 3840 x 2160 and 1920 x
1080, comma-separated) the Magnify table follows: on each of the four servers,
through links of 10 ms round trip at 100 and 10 Mbit/s (MAGNIFY_PROXIES: eight
display numbers), one viewer with the sample frame opens the Magnify window
with Button 3 at the image window's centre, then drags it with Button 3 by 20
moves of 15 pixels right and down, 50 ms apart: bytes, time, and the drag's
lag from its last move to its last request on the server.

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
    def __init__(self, build, listen, server, delay_ms, scratch, mbit=0):
        self.display = ":%d" % listen
        self.log = os.path.join(scratch, "proxy%d.log" % listen)
        self.proc = subprocess.Popen([os.path.join(build, "bench_x_delay_proxy"), str(listen), str(server),
                                      str(delay_ms), self.log, str(mbit)])
        self.mbit = mbit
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


def sent_bytes(events):
    """The bytes of the client's that had reached the server by the last request of events."""
    return max((int(f[1]) for kind, _, f in events if kind == "req" and len(f) > 1), default=0)


def settle(proxy, mark, since, timeout=TIMEOUT):
    """Waits until the connection is quiet; the last client request's time, the round
    trips and the bytes sent since."""
    end = monotonic() + timeout
    before = [e for e in connections(proxy.lines(mark)) if e[1] < since]
    while monotonic() < end:
        time.sleep(0.1)
        events = [e for e in connections(proxy.lines(mark)) if e[1] >= since]
        last = max((e[1] for e in events if e[0] in ("req", "rt")), default=since)
        if monotonic() - max(last, since) > QUIET:
            reqs = [e[1] for e in events if e[0] == "req"]
            return ((max(reqs) if reqs else since) - since, sum(1 for e in events if e[0] == "rt"),
                    sent_bytes(events) - sent_bytes(before) if reqs else 0)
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


LINKS = (("10 ms RTT", 0), ("100 Mbit/s", 100), ("10 Mbit/s", 10))
LINK_TIMEOUT = 180.0  # seconds a step may take behind the slowest link


def start_viewer(build, display, scratch, port, image):
    return subprocess.Popen([os.path.join(build, "bin", "qelm"), "-socket", str(port), image],
                            env=dict(os.environ, DISPLAY=display), cwd=scratch, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def smv_label(path):
    """The frame's size as its header gives it: "W x H SMV"."""
    with open(path, "rb") as f:
        header = f.read(512).decode("latin-1")
    size = {k: v for k, v in re.findall(r"(SIZE[12])=\s*(\d+);", header)}
    return "%s x %s SMV" % (size["SIZE1"], size["SIZE2"])


def hdf5_label(path):
    """The frame's size as the file holds it: "W x H HDF5"."""
    import h5py
    with h5py.File(path, "r") as f:
        shape = f["entry/data/data"].shape
    return "%d x %d HDF5" % (shape[-1], shape[-2])


def send_command(port, command):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall((command + "\n").encode())


def link_steps(proxy, mark, steps):
    """Runs each (name, trigger) in turn; the time, round trips and bytes of each."""
    result = {}
    for name, trigger in steps:
        time.sleep(0.3)
        start = monotonic()
        trigger()
        result[name] = settle(proxy, mark, start, LINK_TIMEOUT)
    return result


def smv_link_session(build, scratch, images, server, proxy, port):
    mark, since = proxy.mark(), monotonic()
    viewer = start_viewer(build, proxy.display, scratch, port, images[0])
    try:
        result = {"start-up, " + smv_label(images[0]): settle(proxy, mark, since, LINK_TIMEOUT)}
        window_id(":%d" % server, "^Qelm - ")
        result.update(link_steps(proxy, mark, (
            ("load of the same frame (socket)", lambda: send_command(port, "load_image " + images[1])),
            ("contrast change (socket)", lambda: send_command(port, "contrast_max 2000")))))
        return result
    finally:
        viewer.kill()
        viewer.wait()


def pan_drag(display, window, w, h, step=15, steps=20):
    """Button 2 from the window's centre, steps moves of step pixels up and left, released."""
    args = ["mousemove", "--window", window, str(w // 2), str(h // 2), "mousedown", "2"]
    for _ in range(steps):
        args += ["sleep", "0.02", "mousemove_relative", "--", str(-step), str(-step)]
    xdotool(display, *(args + ["mouseup", "2"]))


def hdf5_link_session(build, scratch, frame, server, proxy, port):
    shown = ":%d" % server
    mark, since = proxy.mark(), monotonic()
    viewer = start_viewer(build, proxy.display, scratch, port, frame)
    try:
        result = {"start-up, " + hdf5_label(frame): settle(proxy, mark, since, LINK_TIMEOUT)}
        image = window_id(shown, "^Qelm - ")
        toggles = scale_toggles(shown, window_id(shown, "^Qelm Control$"))
        geometry = xdotool(shown, "getwindowgeometry", image)
        w, h = (int(v) for v in geometry.split("Geometry: ")[1].split()[0].split("x"))

        def click(index):
            x, y = toggles[index]
            xdotool(shown, "mousemove", str(x), str(y), "click", "1")

        result.update(link_steps(proxy, mark, (
            ("zoom to 50%", lambda: click(1)),
            ("pan 300 px (Button 2)", lambda: pan_drag(shown, image, w, h)),
            ("zoom to Auto", lambda: click(3)))))
        result["window"] = (w, h)
        return result
    finally:
        viewer.kill()
        viewer.wait()


def link_table(build, scratch, image, second, frame, servers, numbers, rounds):
    """Bytes and times through links of 10 ms round trip and limited bandwidth, on both screens."""
    sizes = {servers[0]: "3840x2160", servers[1]: "1920x1080"}
    rows = []
    numbers = iter(numbers)
    for server in (servers[1], servers[0]):
        proxies = []
        try:
            for _, mbit in LINKS:
                proxies.append(Proxy(build, next(numbers), server, 5, scratch, mbit))
            sessions = {mbit: [] for _, mbit in LINKS}
            for _ in range(rounds):
                for proxy in proxies:
                    port = 18900 + proxy.mbit + server % 50
                    one = smv_link_session(build, scratch, [image, second], server, proxy, port)
                    one.update(hdf5_link_session(build, scratch, frame, server, proxy, port))
                    sessions[proxy.mbit].append(one)
        finally:
            for p in proxies:
                p.stop()
        rows.append((sizes[server], sessions))
    med = statistics.median
    print()
    print("bytes qelm sends to the X server and the time each step takes, through a link of 10 ms round trip;")
    print("medians of %d rounds; a step ends with the last request before the connection falls quiet" % rounds)
    print()
    print("  %-36s %-10s %10s" % ("step", "screen", "sent") + "".join(" %12s" % name for name, _ in LINKS))
    for screen, sessions in rows:
        first = sessions[LINKS[0][1]]
        w, h = first[0]["window"]
        for name in (k for k in first[0] if k != "window"):
            line = "  %-36s %-10s %7.2f MB" % (name, screen, med(s[name][2] for s in first) / 1e6)
            for _, mbit in LINKS:
                line += " %9.0f ms" % (med(s[name][0] for s in sessions[mbit]) * 1e3)
            print(line)
        print("  %-36s %-10s %7.2f MB" % ("(the image window's pixels x 4 bytes)", screen, w * h * 4 / 1e6))


MAGNIFY_MOVES = 20  # moves of the drag, 50 ms apart: 20 in one second
MAGNIFY_STEP = 15    # window pixels of each move, right and down


def magnify_session(build, scratch, image, server, proxy, port):
    """One viewer: the Magnify window opened with Button 3 at the image window's
    centre, then a Button 3 drag of MAGNIFY_MOVES moves. Each step's time, round
    trips and bytes; the drag's lag is from its last move to its last request."""
    shown = ":%d" % server
    mark, since = proxy.mark(), monotonic()
    viewer = start_viewer(build, proxy.display, scratch, port, image)
    try:
        settle(proxy, mark, since, LINK_TIMEOUT)
        window = window_id(shown, "^Qelm - ")
        geometry = xdotool(shown, "getwindowgeometry", window)
        w, h = (int(v) for v in geometry.split("Geometry: ")[1].split()[0].split("x"))
        x, y = w // 2, h // 2
        xdotool(shown, "mousemove", "--window", window, str(x), str(y))
        result = link_steps(proxy, mark, (("Magnify click (Button 3)", lambda: xdotool(shown, "click", "3")),))
        drag = ["mousemove", "--window", window, str(x - MAGNIFY_STEP * MAGNIFY_MOVES // 2),
                str(y - MAGNIFY_STEP * MAGNIFY_MOVES // 2), "mousedown", "3"]
        for _ in range(MAGNIFY_MOVES):
            drag += ["sleep", "0.05", "mousemove_relative", "--", str(MAGNIFY_STEP), str(MAGNIFY_STEP)]
        xdotool(shown, "windowraise", window)  # on a small screen the Magnify window opens over it
        time.sleep(0.3)
        start = monotonic()
        xdotool(shown, *(drag + ["mouseup", "3"]))
        last_move = monotonic()
        took, trips, sent = settle(proxy, mark, start, LINK_TIMEOUT)
        result["Magnify drag (%d moves)" % MAGNIFY_MOVES] = (took, trips, sent, start + took - last_move)
        return result
    finally:
        viewer.kill()
        viewer.wait()


def magnify_table(build, scratch, image, servers, numbers, rounds, links=LINKS[1:]):
    """The Magnify window's click and drag through a 10 ms round trip at each
    link's bandwidth (100 and 10 Mbit/s), on each (screen, RENDER) server:
    servers is a list of (display number, label)."""
    rows = []
    numbers = iter(numbers)
    load_before = os.getloadavg()
    for server, label in servers:
        proxies = []
        try:
            for _, mbit in links:
                proxies.append(Proxy(build, next(numbers), server, 5, scratch, mbit))
            sessions = {mbit: [] for _, mbit in links}
            for _ in range(rounds):
                for proxy in proxies:
                    port = 18950 + proxy.mbit + server % 40
                    sessions[proxy.mbit].append(magnify_session(build, scratch, image, server, proxy, port))
        finally:
            for p in proxies:
                p.stop()
        rows.append((label, sessions))
    load_after = os.getloadavg()
    med = statistics.median
    print()
    print("the Magnify window through a link of 10 ms round trip, %s frame; medians of %d rounds;" %
          (smv_label(image), rounds))
    print("a drag's lag runs from its last move to its last request on the server")
    print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load_before + load_after))
    print()
    print("  %-28s %-22s" % ("step", "screen") + "".join(" %10s %10s" % ("sent", name) for name, _ in links) +
          " %12s" % ("lag " + links[0][0]))
    for label, sessions in rows:
        for name in sessions[links[0][1]][0]:
            line = "  %-28s %-22s" % (name, label)
            for _, mbit in links:
                line += " %7.2f MB %7.0f ms" % (med(s[name][2] for s in sessions[mbit]) / 1e6,
                                                med(s[name][0] for s in sessions[mbit]) * 1e3)
            if len(sessions[links[0][1]][0][name]) > 3:
                line += " %9.0f ms" % (med(s[name][3] for s in sessions[links[0][1]]) * 1e3)
            print(line)


def main():
    build, scratch = sys.argv[1], sys.argv[2]
    server, p0, p5 = (int(v) for v in sys.argv[3:6])
    runs = int(sys.argv[6]) if len(sys.argv) > 6 else 7
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    image = os.path.join(scratch, "frame.img")
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "sample.img"), image)
    second = os.path.join(scratch, "frame2.img")
    shutil.copy(image, second)
    proxies = [Proxy(build, p0, server, 0, scratch), Proxy(build, p5, server, 5, scratch)]
    load_before = os.getloadavg()
    import hdf5_frame
    frame = os.path.join(scratch, "frame.h5")
    hdf5_frame.make(frame, "uint32")
    try:
        firsts = [(image, smv_label(image)) + startup_rounds(build, scratch, image, proxies, runs),
                  (frame, hdf5_label(frame)) + startup_rounds(build, scratch, frame, proxies, runs)]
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
    print("qelm on a remote display: Xvfb, a proxy adding 5 ms each way (10 ms round trip); "
          "medians of %d paired rounds" % runs)
    print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load_before + load_after))
    print()
    print("  %-40s %12s %8s   %12s %8s   %s" % ("start to first picture", "0 ms proxy", "trips", "10 ms RTT", "trips",
                                                "qelm / bare, 10 ms"))
    for _, label, rows, trips in firsts:
        # The ratio is the median of each round's own pair, so that a busy
        # moment weighs on both sides of it.
        ratio = med(q / b for q, b in zip(rows["qelm proxy"], rows["bare proxy"]))
        for name, row_label in (("qelm", "qelm, " + label), ("bare", "bare Motif window (80 widgets)")):
            print("  %-40s %9.0f ms %8d   %9.0f ms %8d   %s" %
                  (row_label, med(rows[name + " direct"]) * 1e3, med(trips[name + " direct"]),
                   med(rows[name + " proxy"]) * 1e3, med(trips[name + " proxy"]),
                   "%.2f" % ratio if name == "qelm" else ""))
    print()
    print("  %-40s %12s %8s   %12s %8s   %12s" % ("action (qelm, %d sessions)" % len(actions[5]), "0 ms proxy",
                                                  "trips", "10 ms RTT", "trips", "sent"))
    for name in actions[5][0]:
        direct = [s[name] for s in actions[0]]
        remote = [s[name] for s in actions[5]]
        print("  %-40s %9.0f ms %8d   %9.0f ms %8d   %9.2f MB" %
              (name, med(t for t, _, _ in direct) * 1e3, med(n for _, n, _ in direct),
               med(t for t, _, _ in remote) * 1e3, med(n for _, n, _ in remote),
               med(b for _, _, b in direct) / 1e6))
    if len(sys.argv) > 8:
        link_table(build, scratch, image, second, frame, (server, int(sys.argv[7])),
                   [int(n) for n in sys.argv[8].split(",")], max(1, runs // 3))
    if len(sys.argv) > 10:
        plain = [int(n) for n in sys.argv[9].split(",")]
        servers = [(int(sys.argv[7]), "1920x1080, RENDER"), (plain[1], "1920x1080, no RENDER"),
                   (server, "3840x2160, RENDER"), (plain[0], "3840x2160, no RENDER")]
        magnify_table(build, scratch, image, servers, [int(n) for n in sys.argv[10].split(",")], max(1, runs // 3))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The launch benchmark's peer: silx's Plot2D showing one frame.

  silx_first_picture.py FRAME   (DISPLAY names the X server)

Timed inside the interpreter, its start and imports not counted: reading the
frame with python3-fabio, adding it to a Plot2D, showing the window and
processing events until the plot has painted, then a sync with the X server.
Prints the seconds.
"""
import sys
import time

import fabio
from silx.gui import qt
from silx.gui.plot import Plot2D


def main(path):
    app = qt.QApplication([])
    t0 = time.perf_counter()
    data = fabio.open(path).data
    plot = Plot2D()
    plot.resize(1800, 1100)
    plot.addImage(data, legend="frame")
    plot.show()
    # Events until the window is exposed and painted, then the server's sync.
    deadline = time.perf_counter() + 30
    while not plot.isVisible() and time.perf_counter() < deadline:
        app.processEvents()
    for _ in range(3):
        app.processEvents()
    plot.getWidgetHandle().repaint()
    app.processEvents()
    app.sync()
    print("%.6f" % (time.perf_counter() - t0))
    plot.close()


if __name__ == "__main__":
    main(sys.argv[1])

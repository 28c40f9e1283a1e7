// The one way a run ends below main: every routine that must stop the
// program (a fatal error, "-exit" once the image is shown, Exit...) calls
// quit with the status the process returns.
#pragma once

// Flushes both output streams and ends the process with status.
[[noreturn]] void quit(int status);

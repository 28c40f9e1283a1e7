// The first load once the main loop runs, and "-autoload": following the
// status file that data-collection software rewrites, polled every 2 seconds.
#pragma once
#include <X11/Intrinsic.h>

// Starts reading the image named on the command line while the windows are
// built (core/read_ahead.h), when the first load will read it: no automatic
// loading, and a name of a regular file that exists as given, neither a
// prediction file nor raw data without its size.
void read_first_image_ahead();

// Registers the one-shot work procedure of the first load in app.
void add_initial_load(XtAppContext app);

// The work procedure: removes itself, runs initial_load, returns True.
Boolean initial_load_workproc(XtPointer client);

// The first load (first call) and every status-file poll.
void initial_load();
// The poll's timer callback: runs initial_load.
void initial_load_timeout(XtPointer client, XtIntervalId* id);

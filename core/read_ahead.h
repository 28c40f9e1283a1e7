// The first image read while the windows are built: the read (the file's
// frame group into the image record) shares nothing with the window set-up,
// so it runs on a thread of its own meanwhile. What it says and what it
// would show in the windows is kept and put out, in order, when load_image
// takes its result, at the point where it would have read the file itself:
// stderr and the message area see what they always saw, in the same order.
#pragma once
#include "core/image.h"

// Starts reading path into record on a thread, as load_image is about to
// (the beam centre marked unknown and the header emptied first), when all
// the read writes goes through the reporter and it forks no child: not for
// a file read through a decompressor, for CBF or for HDF5; then nothing
// starts.
void start_read_ahead(const char* path, image_record& record);

// Waits until the read ahead has ended (nothing when none runs). Called
// before the application set-up, which writes settings a read may write too;
// a swing axis the read set is put back when its result is taken.
void wait_read_ahead();

// Whether a read ahead of path into record waits to be taken.
bool read_ahead_of(const char* path, const image_record& record);

// The read's result (load_image_group's: 1, or -1), after waiting for it and
// putting out what it said and showed, on the calling thread.
int take_read_ahead();

// Drops a read ahead not taken (another image was loaded first): its record
// holds that image now, and its file is read again when it is loaded.
void drop_read_ahead();

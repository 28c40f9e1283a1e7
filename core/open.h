// An image file opened for one read: plainly, for direct I/O, or through an
// external decompressor, with the bytes that format recognition read ahead.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <cstdio>

constexpr int read_ahead_bytes = 512;  // bytes format recognition reads
// Most bytes taken from a decompressor: more is no image this program can hold.
constexpr int64_t max_pipe_bytes = int64_t(1) << 32;  // 4 GiB

struct image_stream {
    FILE* file = nullptr;                       // the open byte stream; null once closed
    int kind = 0;                               // 1 a file (plain or direct I/O), 2 a decompressor pipe
    unsigned char buf[read_ahead_bytes + 4] = {};  // first 512 bytes when recognition read them, then a zero
    int len = 0;                                // bytes of buf that are the start of the file: 512 or 0
    int fd = -1;                                // direct-I/O descriptor, -1 when none
    pid_t child = -1;                           // decompressor process to reap, -1 when none
    const char* name = nullptr;                 // the path opened (the caller's text), for messages
    int64_t piped = 0;                          // bytes taken from the decompressor so far
    bool pipe_limit_hit = false;                // its output went on past max_pipe_bytes (reported)
    bool decompressor_failed = false;           // set at close: the decompressor ended with an error
};

constexpr int not_regular_file = -2;  // open_image_stream: a FIFO, device, socket or pseudo-file, never read

// Opens path as stream (decompressor by name suffix, else direct I/O with
// -o_direct, else a plain file). 1 on success, -1 on failure with errno telling
// why, not_regular_file for anything but a regular file (a compressed one for
// the decompressor); prints nothing. Sets len to 0.
int open_image_stream(const char* path, image_stream& stream);

// Closes whatever the stream holds and waits for a decompressor; closing a
// closed stream does nothing. A decompressor that exited with an error or died
// of a signal sets decompressor_failed; one ended by the closed pipe (SIGPIPE,
// because the reader needed no more) has not failed.
void close_image_stream(const char* path, image_stream& stream);

// Before a reader allocates for what a header announces: true when the file
// can hold bytes bytes counted from its first byte. A plain file is measured;
// a decompressor's output is held to max_pipe_bytes. Otherwise prints one line
// naming the file and both numbers, and returns false.
bool stream_can_hold(const char* path, const image_stream& stream, int64_t bytes);

// Reads count bytes of the file from its first byte on into dst: the first len
// bytes come from the read-ahead, the rest from the stream. For a reader's first
// read only. Returns the number of bytes delivered (count unless the file ends).
int64_t read_from_start(image_stream& stream, void* dst, int64_t count);

// A stdio view of the file from its first byte: the read-ahead, then the rest
// of the stream. For readers that parse from the start with stdio; fclose it
// when done (the image stream itself stays open). Null when out of memory.
FILE* open_from_start(image_stream& stream);

// Reads count bytes from the stream's current position. Returns the number read.
// A decompressor's output ends after max_pipe_bytes, with a message.
int64_t read_stream(image_stream& stream, void* dst, int64_t count);

// fopen(path, "rb") for a regular file only; null otherwise (errno EINVAL).
// Regular means so on the opened descriptor, and reading no further than the
// size it reports: a pseudo-file of /proc that reads on past it is refused.
// Nothing else is opened, and a FIFO put in the file's place never blocks.
FILE* open_regular_file(const char* path);

// 1 when path opens as open_regular_file would open it (it is closed again), else 0.
int opens_as_regular_file(const char* path);

// The decompressor a name calls for, by its case-sensitive suffix: the program
// and its option ("-c", "-dc" or none), or a null program for none.
struct decompressor { const char* program; const char* option; };
decompressor decompressor_for(const char* path);

// Work that a library may crash or loop on with a damaged file, run in a
// forked child that answers through a pipe, so that the fault ends the child.
#pragma once
#include <string>

// Runs work(context, fd) in a child, which writes its answer to fd; true when
// the child returned true (exit 0) within deadline_ms of its own CPU time (and
// within six deadlines of wall-clock time), its answer in answer. A child
// still running past either is killed. The child leaves through
// _exit: the parent's files, X connection and stdio buffers stay its own.
bool run_in_child(bool (*work)(void* context, int fd), void* context, int deadline_ms, std::string& answer);

// write(2) of all count bytes, retried; false when the pipe broke.
bool write_all(int fd, const void* data, size_t count);

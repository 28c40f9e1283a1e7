// A module file checked against its own ELF headers before the dynamic loader
// maps it: the loader maps each segment as the headers describe it, and a
// file cut short (a failed copy, a full disk) then ends the process with
// SIGBUS at the first touch of a page past its end.
#pragma once

// Null when the file open at fd is a regular file of this machine's ELF class
// and byte order whose program headers, section headers and every segment and
// section they describe lie within its size; else why not, for a message
// ("cut short: a segment ends past the end of the file").
const char* module_file_fault(int fd);

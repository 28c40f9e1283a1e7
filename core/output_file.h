// Writing an output file so that its name only ever holds a complete file:
// the bytes go to a new temporary file in the target's directory, and the
// temporary file takes the name only after the last write and the close have
// succeeded. Otherwise it is removed, and whatever held the name stays as it
// was. Peak files replace their old contents; the conversion job and the
// socket's saves never replace an existing name (a symbolic link there
// included, which is neither followed nor replaced).
#pragma once
#include <cstdio>
#include <string>

// What publishing does when the name is taken by then.
enum class existing_output {
    replace,  // the finished file replaces it (rename)
    refuse,   // the file is refused with EEXIST and removed
};

// One output file on its way to its name.
struct output_file {
    std::string path;       // the name the finished file takes
    std::string temporary;  // the temporary file beside path; empty once published or removed
    FILE* stream;           // stream on the temporary file; null once closed
    existing_output rule;   // what happens to a file already at path
};

// Creates a temporary file in path's directory (".NAME.XXXXXX", mode 0666
// less the umask), created exclusively so that nothing planted there is
// written to, and opens out.stream on it for writing and reading. 0, or the
// system error number with nothing left behind.
int open_output_file(output_file& out, const char* path, existing_output rule);

// Closes out.stream unless the caller has closed it (and set it to null),
// checking the flush and the close, then gives the temporary file its name.
// 0 once published; otherwise the system error number (EEXIST when a refused
// name is taken) and the temporary file is removed.
int publish_output_file(output_file& out);

// Closes out.stream if open and removes the temporary file.
void discard_output_file(output_file& out);

// Says why publish_output_file failed with error: the refusal for EEXIST,
// else "error: can not write %s: %s\n" with the system's text.
void say_not_published(const char* path, int error);

// True when path names anything, a dangling symbolic link included.
bool output_path_taken(const char* path);

// The conversion job's check before it writes anything: true, after
// "Qelm will not overwrite existing file %s\n" on stderr, when path is taken.
bool refuse_existing_output(const char* path);

// Outcome of replace_file: error 0 when name holds text now; otherwise the
// system error number, with opened false when the temporary file could not be
// created. On failure name is as it was and no temporary file is left.
struct replace_outcome {
    int error;    // errno of the failed step, 0 on success
    bool opened;  // the temporary file was created
};

// Replaces name (in its directory, mode 0666 less the umask) with text. A
// symbolic link at name is replaced by the file, not followed.
replace_outcome replace_file(const char* name, const std::string& text);

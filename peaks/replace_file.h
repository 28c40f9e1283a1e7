// Writing a whole file so that readers see the old contents or the new, never
// a part: the text goes to a new temporary file beside name, every write and
// the close are checked, and the temporary file is then renamed onto name.
#pragma once
#include <string>

// Outcome of replace_file: 0 and opened when name holds text now; otherwise
// the system error number, with opened false when the temporary file could
// not be created. On failure name is as it was and no temporary file is left.
struct replace_outcome {
    int error;    // errno of the failed step, 0 on success
    bool opened;  // the temporary file was created
};

// Replaces name (in its directory, mode 0666 less the umask) with text. A
// symbolic link at name is replaced by the file, not followed.
replace_outcome replace_file(const char* name, const std::string& text);

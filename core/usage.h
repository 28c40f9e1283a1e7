// The short and long usage texts and the version line.
#pragma once
#include <string>

// Program version, printed as "Qelm Version major.minor.patch".
constexpr int qelm_version_major = 1;
constexpr int qelm_version_minor = 0;
constexpr int qelm_version_patch = 0;
// The day this version was made (YYYY-MM-DD), the manual page's footer date.
constexpr const char* qelm_version_date = "2026-12-16";

// The texts exactly as usage and usage_long print them.
std::string short_usage_text();
std::string long_usage_text();

// Writes the short usage on stdout, flushes it and returns exit_status, the
// status the run ends with: 0 when the usage was asked for ("-help"), 1 after a
// faulty command line, so that a failure never reads as success.
[[nodiscard]] int usage(int exit_status = 0);

// The same with the long usage ("-HELP", or a faulty value of some options).
[[nodiscard]] int usage_long(int exit_status = 0);

// "Qelm Version 1.0.0", formatted into message_buffer and written on stderr,
// followed by the build date and time when debug or verbose is set.
void print_version();

// The Load window's first Directory and Pattern, guessed from the image named
// on the command line.
#pragma once
#include <string>

// The pattern and directory for image (empty when none was named): "*.img"
// and "" without an image (the caller puts the current directory there);
// "*.<ext>" for a series sharing an extension, "<stem>.*" when the extension
// is a frame number, "*" without an extension; the directory is the text
// before the last "/" ("/" at the root, "." without one).
void guess_pattern(const std::string& image, std::string& pattern, std::string& directory);
// $QELM_PATTERN when set, else the guessed pattern.
std::string pattern_override(const std::string& guessed);

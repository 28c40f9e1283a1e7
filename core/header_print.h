// Printing an image's header text on the standard error stream.
#pragma once

// With a name: "Begin Header for NAME", the text and "End Header for NAME",
// once per file name however often it is loaded. Without (null): the bare text.
// The text is the HDF5 header for HDF5 images, else image_header.
void print_header(const char* name);


// "save_image": the picture as shown (or with -tiff32 and the Tiff format the
// 32-bit values) into a new file; an existing name is never replaced.
#pragma once

// Saves to path: TIFF when the name ends in "tif" or "tiff" (without regard
// to case, longer than 3 characters), else JPEG ("stdout" for the standard output).
void save_image_command(const char* path);

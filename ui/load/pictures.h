// The pictures of the Load window's stepping buttons, drawn from a design of
// whole cells (3 x 3 pixels each) as X bitmap data: one bit per pixel, rows
// padded to whole bytes, least significant bit first.
#pragma once
#include <vector>

enum class load_picture { movie_forwards, movie_backwards, movie_stop, next_file, previous_file };

// Width and height in pixels: 66 for the movie pictures, 81 for the file steps.
int picture_size(load_picture which);
// The bitmap data of a picture.
std::vector<unsigned char> picture_bits(load_picture which);

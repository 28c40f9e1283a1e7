// Label keys and the label pictures' bits, without the toolkit: the key rule
// that names a label text's picture, which pictures sit on the push-button
// colour and which have a dimmed copy, and the magnification of a nominal
// picture into the bitmap the pixmap is made from.
#pragma once
#include <cstddef>
#include <vector>

#include "ui/support/label_bitmaps.h"

constexpr int label_key_size = 264;     // key buffer: "X", at most 262 characters of text, terminator
constexpr int label_magnification = 3;  // every nominal picture pixel becomes a 3 x 3 block

// Replaces, in place, every white-space character and "/" by "_", "#" by "R",
// "%" by "Z", "(" by "S", ")" by "T", "+" by "Y", "-" by "X", "." by "W",
// ":" by "V", "<" by "Q" and ">" by "U".
void make_label_key(char* key);

// The key of a label text: "X", the first 262 characters of text, the key rule,
// written terminated into key (label_key_size bytes).
void label_key_of_text(const char* text, char* key);

// Index of key in label_bitmaps (exact comparison), or -1.
int label_key_index(const char* key);

// True for the pictures drawn on the push-button colour "Peach Puff" (the
// others are on "Papaya Whip").
bool is_push_button_label(const char* key);

// True for the keys whose widgets also get a dimmed picture for the insensitive state.
bool has_insensitive_picture(const char* key);

// The picture magnified three times as bitmap data: rows padded to whole
// bytes, least significant bit first, ink stored as 0 and background as 1.
std::vector<unsigned char> magnified_label_bits(const label_bitmap& picture);

// Flips every bit (ink becomes 1).
void invert_bits(std::vector<unsigned char>& bits);

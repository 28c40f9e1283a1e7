// The built-in label pictures at their nominal size, one per label key, made
// by scripts/make_label_bitmaps.py. The program shows them magnified three times.
#pragma once

constexpr int label_key_count = 168;

// One label picture at nominal size.
struct label_bitmap {
    const char* key;            // the label key ("X" and the text by the key rule)
    const char* text;           // the label text the picture shows
    int width;                  // pixels
    int height;                 // pixels: 13 for texts, 19 for the picture buttons
    const unsigned char* bits;  // rows of (width + 7) / 8 bytes, least significant bit first, ink 1
};

// Every label picture, in the order of the label keys.
extern const label_bitmap label_bitmaps[label_key_count];

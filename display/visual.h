// The X visual as the rest of the program sees it: the server's byte order
// and the visual class names. The choice itself is in display/visual_x.h.
#pragma once
#include <cstdint>

// Class names indexed by X visual class (StaticGray 0 .. DirectColor 5).
extern const char* const visual_class_names[6];

// 1 when the X server's image byte order is MSBFirst, else 0 (0 without a connection).
int server_is_msb_first();

// Trailing zero bits of a mask; 0 for a zero mask.
int trailing_zero_bits(uint32_t mask);

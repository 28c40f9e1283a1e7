// Control window widgets that start-up and other windows use; null until built.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget fileLoadButton;     // File menu's "Load..." (insensitive while automatic loading runs)
extern Widget contrast_slider;    // contrast scale, 0 to 100
extern Widget color_drawingArea;  // drawing area of the colour bar
extern int color_height;          // colour bar height, pixels

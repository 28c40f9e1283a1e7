// Control window widgets that start-up and other windows use, and the state
// of its contrast slider; null until built. Its message area and busy field
// (textwindow, qelmworking_text) are display state, display/xstate.h. Written
// only by the Control window's builder and callbacks.
#pragma once
#include "ui/support/text_fields.h"  // Widget

extern Widget fileLoadButton;     // File menu's "Load..." (insensitive while automatic loading runs)
extern Widget contrast_slider;    // contrast scale, 0 (bottom) to 100 (top)
extern Widget color_drawingArea;  // drawing area of the colour bar
extern int color_height;          // colour bar height, pixels
extern Widget cmin_textField;     // contrast minimum field
extern Widget cmax_textField;     // contrast maximum field
extern Widget toggle_invert;      // "Invert" toggle
extern Widget toggleButton_Color_Gray;     // "Gray" scheme toggle
extern Widget toggleButton_Color_Heat;     // "Heat" scheme toggle
extern Widget toggleButton_Color_Rainbow;  // "Rainbow" scheme toggle
extern Widget magnification_radioBox;      // radio box of the eight magnification toggles
extern Widget toggleButton_Magnification_1;    // magnification toggles, one per factor
extern Widget toggleButton_Magnification_2;
extern Widget toggleButton_Magnification_4;
extern Widget toggleButton_Magnification_8;
extern Widget toggleButton_Magnification_16;
extern Widget toggleButton_Magnification_32;
extern Widget toggleButton_Magnification_64;
extern Widget toggleButton_Magnification_128;
extern unsigned long underload_cell;  // writable colour cell of underloaded values
extern int underload_cell_state;     // 0 not asked for yet, 1 allocated, -1 none could be had
extern float prev_alpha;          // alpha the slider last built the colour table with; -1 = never

extern Widget controlWindow;      // the Control window

// Writes the start values of the Control window's state above (forgets its widgets).
void reset_control_state();

// The mouse wheel (buttons 4 and 5) over any scrolled window of the program.
#pragma once
#include <X11/Intrinsic.h>

// From now on a wheel turn over a window inside a scrolled window scrolls
// that scrolled window by a tenth of what it shows, unless the
// widget under the pointer uses the wheel itself: text, lists and scroll
// bars scroll themselves, and drawing areas give the buttons their own
// meaning (the colour bar's stretch). Turns elsewhere reach their widgets
// as before.
void scroll_with_wheel(Display* display);

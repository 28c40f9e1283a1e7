// The wheel's change of the Magnify window's magnification.
#pragma once

// Sets magnification to m (above 128 taken as 128, 0 or less as 1) and the
// Control window's matching toggle alone, without callbacks. 0 when nothing
// changed (the Values view, or the same factor), else 1; draws nothing.
int set_magnification(int m);

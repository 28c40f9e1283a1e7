// What the Predictions window's arrow buttons make of its three search
// settings. Each takes the value remembered from the last search or press,
// the value now in the field and the arrow's direction (0 up, 1 down, any
// other leaves the field's value), and returns the value to remember and show.
#pragma once

constexpr long arrow_up = 0;
constexpr long arrow_down = 1;

// Max. # of Spots: one at a time up to 10, then about 10 % a press in tens,
// at least ten more or less than the remembered value; down never below 1,
// and never below 10 once above 10.
int nspots_step(int remembered, int field, long direction);

// Min. I/Sigma: about 20 % a press, whole values, at least one more or less
// than the remembered value's whole part; 1 to 1000 (down by one, not
// rounded, at 5 or below).
double isigma_step(double remembered, double field, long direction);

// Min. Spot Spacing: one pixel a press, never below 0.
int minspacing_step(int field, long direction);

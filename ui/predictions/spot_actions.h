// What a click on the picture does to the prediction list.
#pragma once

// Looks up (spot_action 3), removes (2) or adds (1) a spot at image pixel
// (x, y) while predictions are shown, loaded and not empty; -1 at once
// otherwise. Returns the index of the spot shown, removed or added, -1 when
// nothing was done, and the unchanged count when the list cannot grow.
// The spot looked up or removed is shown in the Spot Info fields.
int find_reflection(int x, int y);

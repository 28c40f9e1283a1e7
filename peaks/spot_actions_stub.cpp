// Placeholders until the Predictions window's spot actions arrive: a click
// finds no spot and the toggle changes nothing.
#include "peaks/spot_actions.h"

int find_reflection(int, int) { return -1; }
void showpred_armCb(Widget, void*, void*) {}

// Magnify, Line and Statistics window state read by the loading core.
#pragma once

extern int plot_source;  // what the Line window plots: 0 image histogram, 1 magnified-region histogram, 2 and 3 profiles

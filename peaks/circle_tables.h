// Pixel-circle point tables of the peak search and the spot outlines.
#pragma once

// Builds the point tables for radii 0 to 24.
void init_circle_tables();

// Resolution rings drawn over the picture.
#pragma once

// Draws the resolution rings and their labels into image_drawable.
void draw_rings();

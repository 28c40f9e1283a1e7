// The image shell's icon: a small picture of the current image.
#pragma once

// Renews the image shell's icon pixmap from the current image, shrunk and
// mapped with the current contrast and colours and centred on the colour of
// the lowest values. Only on the screen's default visual class and depth.
void make_icon_pixmap();

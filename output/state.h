// Output settings of the writers and the standalone conversion.
#pragma once

extern int sa_crop_w; // "-sa_crop" width in pixels; 0 = no crop
extern int sa_crop_h; // "-sa_crop" height in pixels; 0 = no crop
extern int sa_crop_x; // "-sa_crop" left edge, image pixels
extern int sa_crop_y; // "-sa_crop" top edge, image pixels

// Predicted spots drawn over the picture.
#pragma once

// Draws prediction item index of pred_list into image_drawable; -1 draws all.
void draw_predictions_image(int index);

// Prediction and peak files, and the predicted spots drawn over the picture.
#pragma once

// Loads a prediction file of any supported kind into the prediction list,
// shows it and remembers path as pred_filename. 1 on success, -1 after a message.
int load_pred_file(const char* path);

// Draws prediction item index of pred_list into image_drawable; -1 draws all.
void draw_predictions_image(int index);

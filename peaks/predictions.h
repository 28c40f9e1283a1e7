// Prediction and peak files.
#pragma once

// Loads a prediction file of any supported kind into the prediction list,
// shows it and remembers path as pred_filename. 1 on success, -1 after a message.
int load_pred_file(const char* path);

// Choosing the image dataset of an HDF5 file: the pixel-mask dataset while the
// mask is read, then the candidate names of hdf5_dataset_names that the header
// text lists, then the first image-shaped dataset, then the first object.
#pragma once
#include <hdf5.h>

#include <string>

#include "hdf5/header_lines.h"

// Opens the chosen dataset of file. Returns its identifier, or -1 after
// printing "Qelm: can not open HDF5 dataset." (the caller closes the file).
hid_t open_image_dataset(hid_t file);

// The path of the first multi-dimensional, non-compound dataset of hdf5_header
// (or of a packed image stored as opaque bytes), or of the first link line
// whose target in file is such a dataset (a master file's data links); empty
// when there is none.
std::string guess_image_dataset(hid_t file);

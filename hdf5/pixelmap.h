// HDF5 pixel maps that place the tiles of a tiled detector.
#pragma once

// 1 when the first 8 bytes of bytes are the HDF5 signature, else 0.
int check_hdf5_signature(const unsigned char* bytes);

// Reads the "/x" and "/y" datasets of the pixel-map file path.
void read_pixelmap(const char* path);

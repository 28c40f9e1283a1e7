// Experiment geometry taken from an HDF5 file's header text: each value is
// looked up under a fixed list of keys, with SI units (metres, joules, eV)
// turned into mm and Angstrom. A value the user fixed is returned unchanged.
#pragma once

struct image_record;

// Each returns the fixed setting when its Fix flag is set, else the value found
// in hdf5_header, else -9999.
double hdf5_header_wavelength();  // Angstrom
double hdf5_header_distance();    // mm
double hdf5_header_pixelsize();   // mm
double hdf5_header_beam_x();      // image pixels
double hdf5_header_beam_y();      // image pixels
double hdf5_header_overload();    // counts

// Stores every value found: lambda and distance into the record, pixelsize,
// beam_x_px, beam_y_px and ovf_value into the settings. When both beam-centre
// coordinates come from the header (not fixed by the user), beam_center_known
// is set, so the beam-centre file keeps them as any reader's; returns 1 then,
// else 0.
int get_hdf5_header_values(image_record& record);

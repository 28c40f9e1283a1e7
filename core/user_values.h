// What the user set of the values an image header may also give, kept apart
// from what the header of the image shown said. The command line, the
// Settings and Properties windows and the image window's beam-centre
// commands set them; every load starts from them (start_image_values), and a
// header's value then serves its own image only: a value one file's header
// gave is never shown for another file.
#pragma once

// A value the user gave, or none.
struct user_value {
    int set;       // 1 once the user gave a value
    double value;  // the user's value while set is 1
};

extern user_value user_distance;    // mm
extern user_value user_wavelength;  // Angstrom
extern user_value user_pixelsize;   // mm
extern user_value user_twotheta;    // degrees
extern user_value user_beam_x;      // image pixels
extern user_value user_beam_y;      // image pixels
extern user_value user_overload;    // counts

// The quantities a header may give and the user may set.
enum class header_value { distance, wavelength, pixel_size, twotheta, beam_center, overload };

// The setting now in force for which is the user's: later loads start from it.
// A beam centre the user set also goes into the folder's beam-centre file.
void user_sets(header_value which);

// After the option walk: every header value the command line gave is the user's.
void note_command_line_values();

// At the start of every load: the values in force are kept aside (for
// continue_shown_image_values), and each header value that is not fixed
// starts again from the user's value, else its start value (no beam centre:
// -1, -1); beam_center_known is cleared. The reader then fills in what its
// header holds. (A failed load puts back all the reader state: core/reader_state.h.)
void start_image_values();

// For a read that goes on in the file of the image shown (a further slab of a
// file still open): when it is the first read of a load, the values in force
// before the load are back (its file's, and what the user changed since) and
// the result is true; false, nothing changed, for any other read.
bool continue_shown_image_values();

// Writes the start values of every variable of this subject.
void reset_user_values();

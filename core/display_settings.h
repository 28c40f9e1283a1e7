// Display settings: start values from the options; the display reads them and
// the Control window and the socket change them. Flags hold 0 or 1 unless their
// comment says otherwise.
#pragma once
#include <cstdint>

constexpr int max_rings = 32;        // capacity of ring_list
constexpr int start_overload = 65000;  // ovf_value of an image whose header gives no saturation value
extern int nopixmap;                 // "-nopixmap": draw the image straight into the window
extern int newpixmap;                // "-newpixmap": a new pixmap for each image
extern int nodisplay;                // "-nodisplay": do not display the image
extern int no_backing_store;         // "-nobs": do not ask the server for backing store
extern int border_flags;             // bit 0: 1-pixel X border on the image area; bit 1: border drawn round the picture
extern int smooth_mode;              // smoothing of zoomed-out pictures: 0, 25, 50 or 100
extern int smoothing_set;            // 1 once the smoothing was chosen by option or toggle
extern int ovf_value;                // overload threshold: values at or above it are overloads
extern int header_overload;          // overload from the last header read (or "-overload")
extern int fix_overload;             // 1: ovf_value kept against header saturation values
extern int show_ovf;                 // 1 shows overloads in the overload colour
extern int unf_value;                // underload threshold: values below it are underloads
extern int show_unf;                 // "-show_underload": show underloads in the underload colour
extern int small_cursor;             // "-small_cursor": 16 x 16 image-window cursors
extern int outline_text;             // 1 draws image-window text outlined; "-itext" clears (white background)
extern int ring_mode;                // 1 draws resolution rings
extern double ring_list[max_rings];  // user ring resolutions, Angstrom, sorted largest first
extern int ring_count;               // entries used in ring_list
extern int user_rings;               // 1 once a "-rings" list gave a value
extern int rings_only;               // "-rings_only": draw the rings without their labels
extern int qspace;                   // "-q": Line window's horizontal axis in q units
extern int label_pixmap_mode;        // 1 shows window labels as built-in pictures ("-uselabelPixmap")
extern int use_gl;                   // "-gl", "-use_gl": 3-D magnify view through OpenGL
extern int gl_lines;                 // "-gl_lines": 3-D view drawn with lines
extern int gl_quad_strip_bug;        // "-gl_quad_strip_bug": work round faulty quad strips
extern int image_iconified;          // 1 while the image window is iconified
extern int auto_scale;               // 1 fits the image to the window
extern int image_loaded;             // 1 once an image has been loaded and shown
extern int fix_contrast;             // 1 keeps the contrast range for new images
extern int contrast_min_given;       // "-contrast_min": the lower limit was given
extern int contrast_max_given;       // "-contrast_max": the upper limit was given
extern int oldcontrast;              // "-oldcontrast": the old contrast calculation
extern int auto_sigma;               // "-auto_sigma": spot I/sigma for the pointer readout
extern double scale_factor;          // current display scale (display pixels per image pixel)
extern int visual_class;             // "-visual" class asked for: 0 StaticGray .. 5 DirectColor; -1 none
extern uint64_t visual_id;           // "-visual" id asked for; 0 none
extern int private_colormap;         // 1 puts the image colours in a private colormap ("-colormap")
extern int ncolors;                  // colour cells asked for / in use; 0 asks for as many as can be had
extern int colorflag;                // colour scheme: 0 Heat, 1 Gray, 2 Rainbow
extern int invert_colors;            // 1 reverses the colour ramp
extern double contrast_alpha;        // contrast shape of the colour ramp
extern double colormap_power;        // exponent of the colour ramp
extern int contrast_min;             // data value mapped to the first colour; -9999 = not set
extern int contrast_max;             // data value mapped to the last colour; -9999 = not set
extern int hist32bits;               // 1 always uses the general histogram binning ("-hist32bits")
extern int weak_data;                // 1 while the weak-data display is on ("-weak_data")

// Writes the start values of every variable above.
void reset_display_settings();

// Settings: the program's module-level configuration, written by the option
// parser and the loaders, read everywhere else. Flags hold 0 or 1 unless their
// comment says otherwise. The start values are the ones set_start_values
// (core/options.h) gives before the arguments are read; main and the tests'
// resets both start from them.
// Written from outside core, each only by the callbacks of the window that
// shows it (and by the socket's commands for the same windows): the display
// settings by the Control window; geometry, Fix flags, beam centre and its
// conventions by the Settings window and the image window's beam-centre
// commands; movie, stride and slab settings by the Load window; bg_applying and
// bg_mode by the Background window; the Magnify, Line and Save choices by
// their windows.
#pragma once
#include <cstdint>

// --- run modes and messages ---
extern int debug;            // "-debug": trace lines naming routines and diagnostics
extern int verbose;          // "-verbose": information lines
extern int o_direct;         // "-o_direct": open images for direct I/O, page-aligned buffers
extern int standalone_mode;  // 1 in the display-less jobs: messages go to stderr only
extern int parallel;         // "-parallel": heavy loops run as OpenMP regions
extern int printheader;      // "-printheader": print the header (job with "-sa", else after every load)
extern int find_peaks;       // "-find_peaks": run the peak search on the last file and exit
extern int exit_after_display;  // "-exit": end the process once the first image is shown
extern char progname[1024];  // the program's invocation name, for messages

// --- window placement and font path (acted on before the options are parsed) ---
extern int no_default_win_pos;  // "-no_default_win_pos": the image window gets no position
extern int win_pos_delta_x;     // "-win_pos_delta_x": shift of default window x positions, pixels
extern int win_pos_delta_y;     // "-win_pos_delta_y": shift of default window y positions, pixels
extern char font_path[256];     // "-fp": font directory put in front of the X font path; empty = none
extern int skip_font_path;      // "-nofp" or "-display": leave the X server's font path alone

// --- file names and text settings (each at most its size - 1 characters) ---
extern char image_filename[1024];      // the current image (first file name on the command line)
extern char pred_filename[1024];       // the current prediction file (a ".qel" name or the second name)
extern char pixel_mask_file[1024];     // "-pixel_mask_file": image whose non-zero pixels are masked
extern char pixel_mask_dataset[1024];  // "-pixel_mask_dataset": HDF5 dataset of the mask image
extern char pixelmap_filename[256];    // "-pixelmap": HDF5 pixel-map file of a tiled detector
extern char image_font_name[128];      // "-ifont": X font of the image window's text; empty = default
extern char ring_font_name[128];       // "-rfont": X font of the ring labels; empty = none
// HDF5 dataset candidates tried in order: slot 0 chosen in the Info window, slot 1
// "-hdf5dataset", then ten built-in names; an empty slot is skipped.

// --- raw input layout and conversion ---
extern int nx;             // current image width in pixels ("-nx" for raw data)
extern int ny;             // current image height in pixels ("-ny" for raw data)
extern int raw_skip;       // "-skip": bytes skipped before raw data
extern int force_int;      // "-int", "-raw": raw signed 32-bit integers
extern int force_long;     // "-long": raw signed 64-bit integers
extern int force_uint;     // "-uint": raw unsigned 32-bit integers
extern int force_ushort;   // "-ushort": raw unsigned 16-bit integers
extern int force_short;    // "-short", "-sshort": raw signed 16-bit integers
extern int force_uchar;    // "-uchar": raw unsigned bytes
extern int force_char;     // "-char": raw signed bytes
extern int force_float;    // "-float": raw 32-bit floats
extern int force_double;   // "-double": raw 64-bit floats
extern int fuji;           // "-fuji", "-fuji10bit": Fuji image plate (raw unsigned 16-bit, 2048 x 2560)
extern int swap_bytes;     // "-swab", "-swap", "-swapbytes": swap the bytes of 16-bit words
extern int swap_words;     // "-swaw": swap 16-bit words
extern int swap_dwords;    // "-swadw": swap 32-bit words
extern double iscale;      // "-iscale": factor applied to every pixel value
extern int ioffset;        // "-offset": constant added to every pixel value
extern int log_pixels;     // "-log": pixel values become log(p) * 1000
extern int minval_given;   // 1 when "-minval"/"-zero" fixed the validity limit (minval, core/image.h)
extern int rotate;         // "-rotate": rotation after reading, degrees: 0, 90, -90 or 180
extern int flip_flags;     // "-flip": bit 0 mirrors about the horizontal axis, bit 1 about the vertical
extern int mar_rotate;     // 1 turns MAR image-plate images 90 degrees when read; "-norotate" clears
extern int group;          // "-group": consecutive frames summed per load, at least 1

// --- forced formats (tested before the file is looked at) ---
extern int force_marccd;   // "-marccd"
extern int force_bruker;   // "-bruker"
extern int force_edf;      // "-edf"
extern int force_numpy;    // "-numpy"
extern int force_mrc;      // "-mrc"
extern int force_tiff;     // "-tiff"
extern int force_minicbf;  // "-minicbf": CBF files are read as miniCBF
extern int slow_cbf;       // "-slowcbf", "-slow_cbf": CBF through the library's general decoding
extern int no_qelm_cbf;    // "-noqelmcbf", "-no_qelm_cbf": do not use the program's own CBF decoders
extern int pilatus12m;     // "-pilatus12m" or a miniCBF header: cylindrical PILATUS 12M geometry

// --- geometry, Fix flags and coordinate conventions ---
extern double distance;        // crystal-to-detector distance, mm ("-distance")
extern double wavelength;      // wavelength, Angstrom ("-wavelength")
extern double pixelsize;       // pixel size, mm ("-pixelsize")
extern double twotheta;        // detector swing angle, degrees ("-twotheta")
extern int fix_distance;       // 1: distance kept against every header
extern int fix_wavelength;     // 1: wavelength kept against every header
extern int fix_pixelsize;      // 1: pixel size kept against every header
extern int fix_twotheta;       // 1: two-theta kept against every header
extern int fix_beam_center;    // 1: beam centre kept against every header and the beam-centre file
extern float cmdline_beam_x;   // "-beam_center": beam x, image pixels; -1000 = none
extern float cmdline_beam_y;   // "-beam_center": beam y, image pixels; -1000 = none
extern int swap_beam_center;   // "-swap_beam_center": exchange x and y of header beam centres
extern int flip_beam;          // "-flip_beam": bit 0 mirrors header beam y, bit 1 beam x
extern int use_beam_center_file;  // 1 reads and writes ".qelm_beam_center"; 0 by option or environment
extern int scan_origin_px;     // pixel readout origin: 1 UL, 2 UR, 3 LL, 4 LR
extern int scan_origin_mm;     // millimetre readout origin: 1 UL, 2 UR, 3 LL, 4 LR
extern int scan_mm_given;      // 1 when the millimetre conventions were given on the command line
extern int fast_scan_px;       // pixel readout fast direction: 1 horizontal, 0 vertical
extern int fast_scan_mm;       // millimetre readout fast direction: 1 horizontal, 0 vertical
extern uint8_t spindle_orient_h;   // "-spindle_orient": 1 horizontal spindle (DPS), 0 vertical
extern uint8_t spindle_rot_clock;  // "-spindle_rot": 1 clockwise spindle rotation (DPS), 0 anti
extern int genfile_layout;     // genfile records: 0 decide per file, 1 old ("-oldgen"), 2 new ("-newgen")
extern int beam_in_pixels;     // 1: the Settings window shows the beam centre in pixels, 0 in mm
extern double beam_x_px;   // beam centre x, image pixels (0-based, to the right)
extern double beam_y_px;   // beam centre y, image pixels (0-based, downwards)
extern double beam_x_mm;   // beam centre in user millimetres, first readout axis
extern double beam_y_mm;   // beam centre in user millimetres, second readout axis
extern int twotheta_axis;  // detector swing axis: 0 horizontal, 1 vertical


// --- display ---
extern int nopixmap;           // "-nopixmap": draw the image straight into the window
extern int newpixmap;          // "-newpixmap": a new pixmap for each image
extern int nodisplay;          // "-nodisplay": do not display the image
extern int no_backing_store;   // "-nobs": do not ask the server for backing store
extern int border_flags;       // bit 0: 1-pixel X border on the image area; bit 1: border drawn round the picture
extern int smooth_mode;        // smoothing of zoomed-out pictures: 0, 25, 50 or 100
extern int smoothing_set;      // 1 once the smoothing was chosen by option or toggle
extern int ovf_value;          // overload threshold: values at or above it are overloads
extern int header_overload;    // overload from the last header read (or "-overload")
extern int fix_overload;       // 1: ovf_value kept against header saturation values
extern int show_ovf;           // 1 shows overloads in the overload colour
extern int unf_value;          // underload threshold: values below it are underloads
extern int show_unf;           // "-show_underload": show underloads in the underload colour
extern int small_cursor;       // "-small_cursor": 16 x 16 image-window cursors
extern int outline_text;       // 1 draws image-window text outlined; "-itext" clears (white background)
constexpr int max_rings = 32;  // capacity of ring_list
extern int ring_mode;          // 1 draws resolution rings
extern double ring_list[max_rings];  // user ring resolutions, Angstrom, sorted largest first
extern int ring_count;         // entries used in ring_list
extern int user_rings;         // 1 once a "-rings" list gave a value
extern int rings_only;         // "-rings_only": draw the rings without their labels
extern int qspace;             // "-q": Line window's horizontal axis in q units
extern int label_pixmap_mode;  // 1 shows window labels as built-in pictures ("-uselabelPixmap")
extern int use_gl;             // "-gl", "-use_gl": 3-D magnify view through OpenGL
extern int gl_lines;           // "-gl_lines": 3-D view drawn with lines
extern int gl_quad_strip_bug;  // "-gl_quad_strip_bug": work round faulty quad strips
extern int image_iconified;    // 1 while the image window is iconified
extern int auto_scale;         // 1 fits the image to the window

// --- contrast ---
extern int fix_contrast;        // 1 keeps the contrast range for new images
extern int contrast_min_given;  // "-contrast_min": the lower limit was given
extern int contrast_max_given;  // "-contrast_max": the upper limit was given
extern int oldcontrast;         // "-oldcontrast": the old contrast calculation
extern int auto_sigma;          // "-auto_sigma": spot I/sigma for the pointer readout

// --- output and display-less jobs ---
extern int peaks_qel;       // "-peaks_qel": the peak search also writes peaks.qel
extern int sa_crop_w;       // "-sa_crop": crop width, pixels; 0 = no crop
extern int sa_crop_h;       // "-sa_crop": crop height, pixels
extern int sa_crop_x;       // "-sa_crop": crop left column
extern int sa_crop_y;       // "-sa_crop": crop top row
extern int ps_level;        // PostScript level of saved files: 2, or 1 with "-level1"
extern int jpeg_quality;    // "-jpeg_quality": 0 worst to 100 best
extern float jpeg_scale;    // "-jpeg_scale": output scale of the conversion job, percent
extern int tiff32;          // "-tiff32": TIFF output as 32-bit signed integers
extern int smv32bits;       // "-smv32bits": SMV output as 32-bit signed integers

// --- windows, loading and movies ---
extern int show_predictions_window;  // "-ps": show the Predictions window at start
extern int autoload;        // "-autoload": follow the status file named by XFORMSTATUSFILE
extern int use_scandir;     // "-scandir": directory listing by stat() instead of d_type
extern int movie_delay;     // "-delay": pause between movie frames, microseconds
extern int movie_forward;         // 1 while a movie plays forward
extern int movie_reverse;         // 1 while a movie plays backward

extern int stride;          // "-stride": files or slabs stepped per next/previous
extern int increment_slabs; // 1 steps slabs rather than files
extern int sort_by_name;    // 1 sorts the file list by name
extern int info_dataset_chosen;  // 1 only while an Info-window dataset choice reloads the image
extern int spot_xy_pixels;  // 1 when spot positions are given in pixels
extern int spot_action;     // what a click on a spot does
extern int preds_shown;     // 1 while predictions are drawn
extern int preds_loaded;    // 1 once a prediction file is loaded
extern int bg_mode;         // background estimation mode
extern int bg_applying;  // 1 while the Background window applies a correction (the log transform is skipped)


// --- socket, HDF5 slabs, pixel mask and map ---
extern int socket_flag;     // "-socket": run the socket server
extern int socket_port;     // "-socket" port; -1 = none named (then QELM_DISPLAY_PORT or 8100)
extern char socket_address[64];  // "-socket_address": interface the socket listens on (numeric IPv4); loopback by default
extern int current_slab;    // first slab shown, 0-based ("-slab" N gives N - 1)
extern int slab_thickness;  // "-slabs": slabs combined into one image
extern int slab_sum;        // 1 sums combined slabs, 0 averages them
extern int dectris_kludge;     // "-dectris_kludge": unsigned 16-bit HDF5 data read as signed
extern int no_dectris_kludge;  // "-no_dectris_kludge": unsigned 16-bit data left unsigned
extern int pixel_mask_mode;    // 0 no mask, 1 mask loaded, 2 while the mask file is read
extern int32_t* pixel_mask;    // mask values, pixel_mask_width x pixel_mask_height; non-zero masks
extern int pixel_mask_width;   // mask width in pixels
extern int pixel_mask_height;  // mask height in pixels
extern int pixelmap_type;      // kind of the "-pixelmap" file: 20 HDF5, 0 none
extern const void* pixelmap_geometry;  // CrystFEL geometry; that format is no longer read: always null

// --- loaded-image state given its start value by the parser ---
extern double twopi;        // 2 pi, set by the application set-up
extern int initial_load_called;  // 1 once the first load (or the first status-file poll) ran
extern char status_file_path[1024];  // the status file of "-autoload" ($XFORMSTATUSFILE)
extern int status_count;    // counter of the status-file line last loaded; -1 = none yet
extern int file_type;       // format code of the current image; 6 = none
extern int is_mar345;       // 1 when the current image is a mar345 image
extern int smv_packed;      // 1 when the last SMV file read held CCP4-packed data

// Loading state shared by the readers and the after-load pass.
constexpr int header_text_bytes = 81024;      // capacity of the header texts
constexpr int file_name_capacity = 1024;      // capacity of file-name buffers
extern char header_text[header_text_bytes];   // header text built by the reader of the last file
extern char image_header[header_text_bytes];  // the displayed image's copy of header_text
extern int overflow_spots;                    // separate overflow spots of the current image
extern int beam_center_known;                 // 1 when the current image's reader found a centre in its header
extern int raw_is_packed;                     // code 8 came from a ".pck" name: CCP4-packed raw file
extern int total_slabs;                       // slabs in the current file; 1 unless a reader raises it
extern int frames_summed;                     // frames that went into the last group load
extern int reader_applied_scale;              // 1 when the reader applied "-iscale"/"-offset" itself
extern int first_load_done;                   // 1 once the first call of load_image has finished
extern int32_t* current_idata;                // main_image's Idata as of the last load (for the Background window)

// --- display settings: start values from the options; the display reads them and the
// Control window and the socket change them ---
extern double scale_factor;       // current display scale (display pixels per image pixel)
extern int visual_class;       // "-visual" class asked for: 0 StaticGray .. 5 DirectColor; -1 none
extern uint64_t visual_id;     // "-visual" id asked for; 0 none
extern int private_colormap;   // 1 puts the image colours in a private colormap ("-colormap")
extern int ncolors;            // colour cells asked for / in use; 0 asks for as many as can be had
extern int colorflag;          // colour scheme: 0 Heat, 1 Gray, 2 Rainbow
extern int invert_colors;      // 1 reverses the colour ramp
extern double alpha;           // contrast shape of the colour ramp
extern double colormap_power;  // exponent of the colour ramp
extern int contrast_min;       // data value mapped to the first colour; -9999 = not set
extern int contrast_max;       // data value mapped to the last colour; -9999 = not set
extern int hist32bits;         // 1 always uses the general histogram binning ("-hist32bits")
extern int image_loaded;       // 1 once an image has been loaded and shown
extern int weak_data;          // 1 while the weak-data display is on ("-weak_data")

// The prediction list drawn over the picture, the load frame every spot-file
// loader runs, and the readers of ".qel" lists and DPS peak lists.
#pragma once
#include <cstdint>
#include <cstdio>

// One spot: position in image pixels (0-based, centre of pixel i at i).
struct prediction_item {
    float x;         // column
    float y;         // row
    int32_t h;       // Miller indices; 0 when the source gives none
    int32_t k;
    int32_t l;
    int32_t spot_class;  // genfile class 0..3 or socket spot type 0..255; 0 otherwise
    float value;     // third number of a three-number ".qel" line (I/sigma from the peak search)
};

// The spots and how to draw them. Invariant: 0 <= count <= capacity; file
// loaders leave count < capacity.
struct prediction_list {
    float spot_ellipse[3];        // DENZO "spot elliptical" numbers, or 0
    float background_ellipse[3];  // DENZO "background elliptical" numbers, or 0
    int32_t box_width;            // box drawn round each spot, pixels; < 1 = none
    int32_t box_height;
    int32_t* spot_shape;          // box_width x box_height mask, row by row, or null
    int32_t count;                // items in use
    int32_t capacity;             // items allocated
    prediction_item* items;       // the spots in the order read
};

constexpr float removed_spot = -9999.0f;  // x and y of a spot removed by hand

// Kinds of load_spot_file.
constexpr int spot_kind_qel = 0;      // ".qel" list: x y [value] or x y h k l, user pixels
constexpr int spot_kind_dps = 1;      // DPS peak list ("peaks.file"): header line, then row column [h k l]
constexpr int spot_kind_genfile = 2;  // genfile: binary packs, the shown frame's predictions

// Loads a prediction file of any kind into pred_list, chosen by its name
// (".qel", ".gen") or first word ("DPS-PF", else DENZO), and remembers path
// as pred_filename: the number of spots read, or -1 when the file cannot be
// opened or its reader fails ("bad prediction file: %s").
int load_pred_file(const char* path);

// A file that no image reader recognised, tried as predictions by the
// loaders that fall back to them (socket, Load window): load_pred_file, but
// when that fails pred_filename stays what it was, so that the failed name
// never becomes the series later images follow.
int load_pred_file_fallback(const char* path);

// After a new image is loaded: when the prediction file was named after the
// previous image (previous, the name the image had before), loads the new
// image's prediction file, keeping the shown state.
void next_pred_file(const char* previous);

// Reads a DENZO ".x" prediction file into list: the number of predictions,
// or -1 when the file cannot be opened, is not a prediction file, ends
// before its spot-shape record or its mask is too large.
int load_denzo_x(const char* path, prediction_list& list);

// Writes a spot-shape mask to the standard output, a row of "%d" cells a line
// and an empty line after the last row.
void print_spot_mask(const int32_t* cells, int width, int height);

// Appends the predictions of the current image's frame from the genfile open
// on stream (at its first byte) to list, converted to image pixels.
void load_genfile(const char* path, FILE* stream, prediction_list& list);

// The reading of load_genfile, as the genfile kind of load_spot_file runs it
// in the load frame: false when the item array could not grow.
bool read_genfile(const char* path, FILE* stream, prediction_list& list);

// The record layout of the pack whose records start at the stream's position
// (left there): 1 old, 2 new.
int check_gen_layout(FILE* stream, int nspot, int nfull);

// The frame number of an image file name: up to four digits before its last
// ".", the last digit that precedes it ending them; -1 when there is none.
int get_frame_number(const char* name);

// Reads the spot file path into list (every caller passes pred_list) inside
// the load frame: the number of spots read, -1 when the file cannot be opened
// (nothing changes), 0 when no item array could be allocated. Kind 0 and any
// unknown kind read a ".qel" list, 1 a DPS peak list, 2 a genfile. A ".qel" list is in the
// user's pixel convention unless image_pixels says it holds image pixels
// already, as the peak search's "peaks.qel" does.
int load_spot_file(const char* path, prediction_list& list, int kind, bool image_pixels = false);

// load_spot_file(path, pred_list, 1).
int load_dps_peaks(const char* path);

// Wipes the overlay from the image window: clears preds_shown, redraws the
// image window, and sets preds_shown back only while loading_next_pred.
void erase_predictions();

// Reads the lines of the spot file path, opened as file, into list, each spot
// through append_prediction; false when the array could not grow.
using spot_reader = bool (*)(const char* path, FILE* file, prediction_list& list);

// The load frame round read: opens path (-1 and nothing changed when it
// cannot), shows the busy indicator, wipes a shown overlay, empties list to
// 1024 items and a 7 x 7 box (0 when that fails), reads, then writes
// "%d spots." when say_count, and when spots were read marks the list loaded
// with kind_code, shows and draws it. Returns the count.
int run_spot_load(const char* path, prediction_list& list, int kind_code, spot_reader read, bool say_count);

// Largest prediction, spot or peak file read: a bigger one is refused whole
// rather than held in memory spot by spot.
constexpr int64_t max_spot_file_bytes = int64_t(1) << 28;  // 256 MiB

// How open_spot_file ended.
enum class spot_open {
    opened,
    failed,   // the file could not be opened; errno says why, nothing was printed
    refused,  // a FIFO, device or other non-regular file (never waited on), or too
              // large: "%s: not a regular file" or "%s: larger than %lld bytes" said so
};

// Opens a prediction, spot or peak file for reading through the image
// readers' regular-file gate; null unless how is opened.
FILE* open_spot_file(const char* path, spot_open& how);

// 1 while the Load window plays a movie: the loaders then leave the busy indicator alone.
bool movie_playing();

// Appends item and grows the array as soon as count reaches capacity: by
// 1024 items up to 4096, then by half the capacity rounded down to 1024s,
// so that the capacity stays a multiple of 1024; false, after a message,
// when growing fails (the spots so far stay).
bool append_prediction(prediction_list& list, const prediction_item& item);

// The item of list nearest (x, y) (the earliest among equally near ones) and
// its distance in pixels; -1 when the list is empty.
int nearest_spot(const prediction_list& list, double x, double y, double* distance);

// Grows a full list's item array by 1024 items; capacity changes only with
// the array. False when the array cannot grow (the list is unchanged).
bool make_room_for_one(prediction_list& list);

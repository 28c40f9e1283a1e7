// The image record: header values in the layout of a MAR image-plate header,
// followed by the pixel buffers. main_image is shown; a load reads into
// incoming_image, which takes main_image's place only once the whole read
// has succeeded; mar2 receives each further frame of a group before it is
// added into the group's first frame.
#pragma once
#include <cstddef>
#include <cstdint>


// 65537 counts of image values; value v falls in bin rint((v + hist_offset) * hist_factor).
using histogram = int32_t[65537];

constexpr int image_header_area_bytes = 2400;  // size of the MAR header record

struct image_record {
    // Header area: byte-exact MAR image-plate header, host byte order once read.
    int32_t total_pixels_x;             // width in pixels (fast dimension)
    int32_t total_pixels_y;             // height in pixels
    int32_t lrecl;                      // MAR record length; carried only
    int32_t max_rec;                    // carried only
    int32_t overflow_pixels;            // overloaded pixels, stored by the after-load pass
    int32_t overflow_records;           // carried only
    int32_t counts_per_sec_start;       // carried only
    int32_t counts_per_sec_end;         // carried only
    int32_t exposure_time_sec;          // carried only
    int32_t programmed_exp_time_units;  // carried only
    float programmed_exposure_time;     // carried only
    float r_min;                        // carried only
    float r_max;                        // carried only
    float p_r;                          // carried only
    float p_l;                          // carried only
    float p_x;                          // pixel size, mm (above 10: micrometres); 0 = absent
    float p_y;                          // pixel size in the second direction; carried only
    float centre_x;                     // carried only
    float centre_y;                     // carried only
    float lambda;                       // wavelength, Angstrom; 0 = absent
    float distance;                     // crystal-to-detector distance, mm; 0 = absent
    float phi_start;                    // oscillation start, degrees
    float phi_end;                      // oscillation end, degrees
    float omega;                        // carried only
    float multiplier;                   // carried only
    char scanning_date_time[24];        // date text, not always terminated
    char header_rest[image_header_area_bytes - 124];  // rest of the MAR header, as read

    // Buffers, owned by the record, grown only when a larger image needs room.
    uint8_t* pixel_image;   // display pixels at image size, bytes_per_pixel each
    uint8_t* zoom_image;    // display pixels at the shown size (the X image data)
    int32_t* Idata;         // image values, row after row, total_pixels_x per row
    int32_t* scaled_idata;  // values prepared for display at the shown size (main_image only)
    int32_t* orig_idata;    // values as loaded, kept while a background correction is shown
};

static_assert(offsetof(image_record, programmed_exposure_time) == 40, "MAR header layout");
static_assert(offsetof(image_record, p_x) == 60, "MAR header layout");
static_assert(offsetof(image_record, lambda) == 76, "MAR header layout");
static_assert(offsetof(image_record, scanning_date_time) == 100, "MAR header layout");
static_assert(offsetof(image_record, pixel_image) >= image_header_area_bytes, "MAR header layout");

extern image_record main_image;      // the displayed image
extern image_record incoming_image;  // the image a load reads; only its header area and Idata are used
extern image_record mar2;            // scratch record for further frames of a group; only Idata used

// The header area as bytes, for readers that read a MAR header straight into it.
inline char* header_area(image_record& record) { return reinterpret_cast<char*>(&record); }

// Room for bytes that the caller fills itself: 2 MiB-aligned and given
// transparent huge pages when bytes is 2 MiB or more (one page fault and no
// 4 KiB page walk per 2 MiB on first touch), else aligned to alignment (a
// power of two, 0 for none). Never cleared. Released with free(); null when
// the allocator refuses.
void* allocate_image_memory(int64_t bytes, int64_t alignment = 0);

// Makes main_image.Idata hold at least count values. 1 on success, -1 on failure
// (message printed; the buffer is then empty).
int alloc_idata(int64_t count);

// The same for mar2.Idata, the group-sum buffer.
int alloc_tmp_idata(int64_t count);

// Whether record takes the first frame of a read and so grows its own
// Idata: main_image (the display-less jobs read straight into it) and
// incoming_image. Any other record (mar2, a background file's) has a buffer
// sized for the first frame and refuses a frame of another size.
bool grows_own_idata(const image_record& record);

// Makes the Idata of record (main_image or incoming_image) hold at least
// count values, as alloc_idata does for main_image; -1 for any other record.
int alloc_record_idata(image_record& record, int64_t count);

// Values record's Idata holds: the capacity of main_image, incoming_image
// or mar2; for any other record, whose owner sized its buffer for the first
// frame, that frame's pixel count while it has a buffer, else 0.
int64_t idata_capacity_of(const image_record& record);

// The record whose width and height a frame read into another record must
// have: the first frame of the group being summed, else main_image.
const image_record& first_frame_record();

// The group loader names the record holding its first frame while it reads
// the further ones; null when that is over.
void set_first_frame_record(const image_record* record);

// Makes the image read into incoming_image the one shown: its header area,
// Idata and capacity change places with main_image's (so nothing is copied,
// and the next load reuses the old buffer), and the old image's copy of its
// values as loaded (orig_idata) is freed. The display buffers stay.
void take_incoming_image();

// Widens count unsigned 16-bit values at the start of data (room for count
// 32-bit values) in place to int32, counting bins and finding min, max and mean
// in the same pass. Sets the identity binning.
void widen_u16_histogram(void* data, int64_t count, int32_t* min, int32_t* max, float* mean,
                         int32_t* bins);

// widen_u16_histogram's pass over values that are still in a file: reads
// count unsigned 16-bit values in host byte order from byte offset of the
// regular file fd (its position is not used or moved) into data as int32,
// counting and finding min, max and mean while they pass. On the threads of
// an image pass, each reading its own parts. 1, or -1 when a read fails or
// the file ends first (data and the results then undefined; nothing printed).
int read_u16_histogram(int fd, int64_t offset, int32_t* data, int64_t count, int32_t* min, int32_t* max,
                       float* mean, int32_t* bins);

// Capacities, for tests and diagnostics: values held by each Idata.
int64_t idata_capacity_now();
int64_t tmp_idata_capacity_now();
int64_t incoming_idata_capacity_now();

// --- the current image's values: set by the statistics pass after each load. Written from
// outside core only by automatic contrast (image_histogram, its binning and hist_offset,
// hist_factor; display/contrast.h) and by the weak-data smoothing (padsmooth_sigma) ---
extern int data_min;      // smallest value over all pixels, masked (-1) and invalid (-2) included
extern int data_max;      // largest value over all pixels
extern float image_mean;  // mean of all pixels
extern int minval;        // validity limit: values at or below it are not valid data
extern double hist_offset;        // binning of the last histogram made: offset added to each value
extern double hist_factor;        // binning of the last histogram made: factor applied after the offset
extern histogram image_histogram; // the whole displayed image's histogram
extern double image_hist_offset;  // binning of image_histogram: offset
extern double image_hist_factor;  // binning of image_histogram: factor
extern int fast_stats;            // 1 when a reader already filled image_histogram with the identity binning
extern float padsmooth_sigma;             // weak-data noise sigma; 0 = not computed yet

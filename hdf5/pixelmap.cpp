/*
 * Reads a map of raw pixel positions and turns it into an index that places raw images on a square
 * grid. read_pixelmap installs the two coordinate arrays in shared globals and marks the index
 * stale; update_pixelmap_index then rebuilds it when needed, estimating the pixel size from
 * neighbour distances if none is set, and publishes the assembled size. assemble_pixelmap_image
 * copies pixels through that index, so it may run only after update_pixelmap_index has returned 1.
 * Positions are in metres and pixelsize in millimetres, hence the factors of 1000.
 */
#include "hdf5/pixelmap.h"

#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/checked_size.h"
#include "core/geometry.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/raw_layout.h"
#include "hdf5/filters.h"
#include "hdf5/link_targets.h"
#include "hdf5/state.h"
#include "hdf5/storage_check.h"
#include "hdf5/unlocked_open.h"

namespace {

// Below INT32_MAX, so both sides of an accepted image and its pixel count fit an int.
constexpr double max_assembled_pixels = 4e8;

// Reads a whole dataset as floats; count receives its element count and dims its shape.
float* read_floats(hid_t file, const char* name, int64_t& count, hsize_t* dims, int& rank)
{
    hid_t dataset = open_hdf5_dataset(file, name);
    if (dataset < 0) {
        report_warning("Qelm: can not open HDF5 dataset %s\n", name);
        return nullptr;
    }
    hid_t space = H5Dget_space(dataset);
    rank = space < 0 ? -1 : H5Sget_simple_extent_dims(space, dims, nullptr);
    hssize_t points = space < 0 ? -1 : H5Sget_simple_extent_npoints(space);
    if (space >= 0) H5Sclose(space);
    int64_t bytes = 0;
    float* values = nullptr;
    if (points >= 0 && checked_size({int64_t(points), 4}, max_buffer_bytes, bytes)) {
        // An empty dataset still gets a small buffer, so that null means failure and nothing else.
        // The caller frees the result.
        values = static_cast<float*>(std::malloc(size_t(bytes > 0 ? bytes : 4)));
        // The storage check comes first: H5Dread runs only on a dataset that passed it.
        if (values && (check_dataset_storage(dataset, 0, name, false) != storage_ok ||
                       H5Dread(dataset, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values) < 0)) {
            std::free(values);
            values = nullptr;
        }
    }
    H5Dclose(dataset);
    if (!values) report_warning("Qelm: can not read HDF5 dataset %s\n", name);
    count = points;
    return values;
}

bool all_numbers(const float* v, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        if (std::isnan(v[i])) return false;
    return true;
}

// Checks the map and installs it; frees what it does not keep.
int install_map(float* x, float* y, int64_t x_count, int64_t y_count, const hsize_t* dims, int rank)
{
    const char* fault = nullptr;
    int64_t pixels = 0;
    // The rank is tested first because dims describes a width and height only for rank 2: dims[0]
    // is the rows, dims[1] the columns.
    if (rank != 2 || dims[0] > hsize_t(INT32_MAX) || dims[1] > hsize_t(INT32_MAX) ||
        !checked_pixels(int64_t(dims[1]), int64_t(dims[0]), pixels))
        fault = "Qelm: pixel map /x is not a two-dimensional array of a usable size.\n";
    else if (y_count < x_count)
        fault = "Qelm: pixel map /y holds fewer values than /x.\n";
    else if (!all_numbers(x, x_count) || !all_numbers(y, x_count))
        fault = "Qelm: pixel map holds positions that are not numbers.\n";
    if (fault) {
        report_warning("%s", fault);
        std::free(x);
        std::free(y);
        return -1;
    }
    // Only a map that passed every check gets here, so a refused one leaves the map in use
    // untouched. From here the globals own x and y.
    std::free(pixelmap_x);
    std::free(pixelmap_y);
    pixelmap_x = x;
    pixelmap_y = y;
    pixelmap_height = int(dims[0]);
    pixelmap_width = int(dims[1]);
    // The old index may point past the end of a smaller new map; clearing this makes
    // update_pixelmap_index replace it before the next assembly.
    pixelmap_index_built = 0;
    return 1;
}

// Nearest integer, halves to even.
inline double nearest(double v) { return std::nearbyint(v); }

void min_max(const float* v, int64_t count, double& lo, double& hi, double lo0, double hi0)
{
    lo = lo0;
    hi = hi0;
    for (int64_t i = 0; i < count; ++i) {
        lo = std::min(lo, double(v[i]));
        hi = std::max(hi, double(v[i]));
    }
}

// Running sums give mean and deviation without storing the differences. mean needs at least one
// value; deviation is 0 for fewer than two.
struct difference_stats {
    int64_t n = 0;
    double sum = 0, squares = 0;
    void add(double d)
    {
        ++n;
        sum += d;
        squares += d * d;
    }
    double mean() const { return sum / double(n); }
    double deviation() const
    {
        if (n < 2) return 0;
        // Rounding can push this slightly below zero when the values are nearly equal, which would
        // make the square root NaN.
        double numerator = squares - sum * sum / double(n);
        return numerator > 0 ? std::sqrt(numerator / double(n - 1)) : 0;
    }
};

// Neighbour differences in mm: along a row (dir 0) or across rows (dir 1), for
// every pixel not in the last row or column.
template <typename Visit>
void for_each_difference(const float* v, int columns, int rows, int dir, Visit visit)
{
    for (int64_t r = 0; r + 1 < rows; ++r)
        for (int64_t c = 0; c + 1 < columns; ++c) {
            const int64_t k = r * columns + c;
            const int64_t next = dir == 0 ? k + 1 : k + columns;
            visit(std::fabs(double(v[next]) - double(v[k])) * 1000.0);
        }
}

// Most frequent difference in micrometre bins 5 .. 999; bin 5 unless another is strictly more frequent.
int mode_bin(const float* v, int columns, int rows, int dir)
{
    std::vector<int64_t> bins(1000, 0);
    for_each_difference(v, columns, rows, dir, [&](double d) {
        // Adding 0.5 before truncation rounds to the nearest micrometre: 0.172 mm gives 172.5 and
        // lands in bin 172. Larger differences, such as jumps between tiles, are dropped.
        double b = d / 0.001 + 0.5;
        if (b >= 0 && b < 1000) ++bins[size_t(b)];
    });
    int mode = 5;
    for (int b = 6; b < 1000; ++b)
        if (bins[size_t(b)] > bins[size_t(mode)]) mode = b;
    return mode;
}

// Mean of the differences near m: first those within a factor 10, then those
// within 5 standard deviations of that mean.
double refine(const float* v, int columns, int rows, int dir, double m)
{
    difference_stats first;
    for_each_difference(v, columns, rows, dir, [&](double d) {
        if (d > 0.1 * m && d < 10 * m) first.add(d);
    });
    const double sd = first.deviation();
    if (first.n) m = first.mean();
    difference_stats second;
    for_each_difference(v, columns, rows, dir, [&](double d) {
        // The comparison is strict, so with a deviation of 0 nothing passes and the mean of the
        // first pass is returned.
        if (std::fabs(d - m) < 5 * sd) second.add(d);
    });
    return second.n ? second.mean() : m;
}

// Whichever of a and b is nearer 0.1 mm; b on a tie.
double nearer_tenth(double a, double b) { return std::fabs(a - 0.1) < std::fabs(b - 0.1) ? a : b; }

void fill_gaps(const float* x, const float* y, int rows, int columns, double s, double xmin, double ymin, int width,
               int height, int32_t* index)
{
    auto set_if_empty = [&](double col, double row, int32_t k) {
        if (col < 0 || row < 0 || col >= width || row >= height) return;
        int32_t& entry = index[int64_t(row) * width + int64_t(col)];
        if (entry == -1) entry = k;
    };
    for (int64_t r = 0; r + 1 < rows; ++r)
        for (int64_t c = 0; c + 1 < columns; ++c) {
            const int64_t k = r * columns + c;
            const bool near_x = std::fabs(double(x[k]) - x[k + 1]) < 2 * s;
            const bool near_y = std::fabs(double(y[k]) - y[k + 1]) < 2 * s;
            const double mid_col = nearest(((double(x[k]) + x[k + 1]) / 2 - xmin) / s);
            const double mid_row = nearest(((double(y[k]) + y[k + 1]) / 2 - ymin) / s);
            const double col = nearest((x[k] - xmin) / s), row = nearest((y[k] - ymin) / s);
            if (near_x) set_if_empty(mid_col, row, int32_t(k));
            if (near_y) {
                set_if_empty(col, mid_row, int32_t(k));
                if (near_x) set_if_empty(mid_col, mid_row, int32_t(k));
            }
        }
}

}  // namespace

int read_pixelmap(const char* filename)
{
    register_hdf5_filters();
    // HDF5 opens the name itself: a FIFO there would stall the open.
    hid_t file = opens_as_regular_file(filename) ? open_hdf5_unlocked(filename, H5F_ACC_RDONLY) : -1;
    if (file < 0) {
        report_warning("Qelm: can not open HDF5 file %s.\n", filename);
        return -1;
    }
    hsize_t dims[H5S_MAX_RANK] = {}, y_dims[H5S_MAX_RANK] = {};
    int rank = 0, y_rank = 0;
    int64_t x_count = 0, y_count = 0;
    float* x = read_floats(file, "/x", x_count, dims, rank);
    // /y is not tried once /x has failed, so a bad file gives one dataset's messages.
    float* y = x ? read_floats(file, "/y", y_count, y_dims, y_rank) : nullptr;
    H5Fclose(file);
    if (!x || !y) {
        std::free(x);
        std::free(y);
        return -1;
    }
    return install_map(x, y, x_count, y_count, dims, rank);
}

double estimate_pixelsize(const float* values, int columns, int rows)
{
    double lo, hi;
    min_max(values, int64_t(columns) * rows, lo, hi, HUGE_VAL, -HUGE_VAL);
    const int along = mode_bin(values, columns, rows, 0), across = mode_bin(values, columns, rows, 1);
    // No spacing stood out in either direction, as with a single row or column, where no
    // difference is visited; the whole extent is shared among the columns instead.
    if (along == 5 && across == 5) return std::fabs(hi - lo) * 1000.0 / columns;
    const double m_row = refine(values, columns, rows, 0, along * 0.001);
    const double m_col = refine(values, columns, rows, 1, across * 0.001);
    const double t = m_row + m_col;
    // A coordinate usually changes along one direction only. With 0.172 mm along rows and nothing
    // across, the second value stays at 0.005, the ratio is 0.167 / 0.177 = 0.94, and 0.172 is
    // taken as nearer 0.1. Similar values, such as 0.170 and 0.174, are averaged to 0.172.
    if (t == 0 || std::fabs(m_row - m_col) / t >= 0.5) return nearer_tenth(m_row, m_col);
    return t / 2;
}

void build_pixelmap_index(double s, const float* x, const float* y, int rows, int columns, int* width, int* height,
                          int32_t** index)
{
    const int64_t count = int64_t(rows) * columns;
    double xmin, xmax, ymin, ymax;
    // The starting bounds are reversed, so an empty array gives a negative size, which is refused
    // below.
    min_max(x, count, xmin, xmax, 10000, -10000);
    min_max(y, count, ymin, ymax, 10000, -10000);
    if (s == 0) {
        double size = nearer_tenth(estimate_pixelsize(x, columns, rows), estimate_pixelsize(y, columns, rows));
        if (size == 0) size = 0.1;
        pixelsize = size;
        s = size / 1000;
        report_warning("Setting pixelsize to %f\n", size);
    }
    const double w = nearest(xmax / s) - nearest(xmin / s) + 1;
    const double h = nearest(ymax / s) - nearest(ymin / s) + 1;
    // Dropped before the checks, so each early return leaves a null index and zero sizes rather
    // than an outdated index.
    std::free(*index);
    *index = nullptr;
    *width = *height = 0;
    // Written as a negation so that a NaN size is refused too.
    if (!(w >= 1 && h >= 1)) {
        report_warning("Transformed image is empty: %.0f x %.0f\n", w, h);
        return;
    }
    // The product is taken in double and can not overflow as an integer would.
    if (w * h > max_assembled_pixels) {
        report_warning("Transformed image too large: %.0f x %.0f\n", w, h);
        return;
    }
    int32_t* map = static_cast<int32_t*>(std::malloc(size_t(w * h) * sizeof(int32_t)));
    if (!map) {
        report_warning("Memory allocation error.\n");
        return;
    }
    *width = int(w);
    *height = int(h);
    std::fill(map, map + int64_t(w * h), -1);
    for (int64_t k = 0; k < count; ++k) {
        const double col = nearest((x[k] - xmin) / s), row = nearest((y[k] - ymin) / s);
        // The image size and the cell are rounded separately and can differ by one: with xmin / s
        // = 0.6 and xmax / s = 2.4, w is 2 but the last column comes out as 2. The test keeps such
        // a pixel from being written outside its row. Where two pixels share a cell, the later one
        // stays.
        if (col >= 0 && row >= 0 && col < w && row < h) map[int64_t(row) * *width + int64_t(col)] = int32_t(k);
    }
    // Must follow the direct placement, since it fills only cells still at -1.
    if (rows >= 2 && columns >= 2) fill_gaps(x, y, rows, columns, s, xmin, ymin, *width, *height, map);
    *index = map;
}

int update_pixelmap_index()
{
    if (!pixelmap_index_built || pixelsize == 0 || std::fabs(pixelsize - pixelmap_index_pixelsize) > 1e-6) {
        build_pixelmap_index(pixelsize / 1000, pixelmap_x, pixelmap_y, pixelmap_height, pixelmap_width,
                             &assembled_width, &assembled_height, &pixelmap_index);
        image_nx = assembled_width;
        image_ny = assembled_height;
        // Read after the build, which replaces a pixelsize of 0 by its estimate; the estimate then
        // counts as unchanged at the next call. A failed build is recorded as well, so it is not
        // repeated until the pixel size or the map changes.
        pixelmap_index_pixelsize = pixelsize;
        pixelmap_index_built = 1;
    }
    if (pixelmap_index) return 1;
    report_warning("Qelm: the pixel map gives no image; the image is not read.\n");
    return -1;
}

void assemble_pixelmap_image(int32_t* assembled, const int32_t* raw)
{
    const int64_t count = int64_t(assembled_width) * assembled_height;
    // The sign is tested first so that -1 never indexes raw. The two buffers must be distinct,
    // because raw is read out of order while assembled is being written.
    for (int64_t i = 0; i < count; ++i) assembled[i] = pixelmap_index[i] < 0 ? -1 : raw[pixelmap_index[i]];
}

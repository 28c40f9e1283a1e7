/*
 * Fits a smooth surface to the positive pixels of a small box and extends it over the whole box,
 * including masked pixels. fit_patch tries the cheap plane first and turns to the spline when the
 * plane fails or its error exceeds 0.1. The spline's points, matrix and right-hand side live in
 * shared storage: fit_spline readies and fills it, solve_spline builds the system there, and the
 * solver overwrites it with the answer. That storage and the static pivots mean spline fits must
 * not overlap.
 */
#include "background/patch_fit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "background/state.h"
#include "core/float_to_int.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/region_copy.h"
#include "core/run_modes.h"

extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                       const int* ldb, int* info);

namespace {

// 1 when every sample point lies on one straight line (fewer than 3 distinct
// points included). Integer cross products: no rounding can hide a line.
struct line_test {
    int count = 0;
    int64_t x0 = 0, y0 = 0, dx = 0, dy = 0;  // first point and direction to the second
    bool off_line = false;
    void add(int64_t x, int64_t y)
    {
        if (off_line) return;
        if (count == 0) {
            x0 = x, y0 = y;
        } else if (dx == 0 && dy == 0) {
            // Repeated copies of the first point leave the direction at zero, so this branch waits
            // for a distinct one. From (0, 0) and (1, 2) the direction is (1, 2); then (2, 4)
            // gives 1 * 4 - 2 * 2 = 0 and stays on the line, while (2, 3) gives -1 and leaves it.
            dx = x - x0, dy = y - y0;
        } else if (dx * (y - y0) - dy * (x - x0) != 0) {
            off_line = true;
        }
        count++;
    }
};

bool samples_on_one_line(const int32_t* box, int w, int h)
{
    line_test t;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (box[j * w + i] > 0) t.add(i, j);
    return !t.off_line;
}

// U(p, q) = r^2 ln r in single precision, r the single-precision distance.
double kernel(double di, double dj)
{
    float r = float(std::sqrt(di * di + dj * dj));
    // The logarithm of 0 is minus infinity, and times 0 that would be NaN; the kernel's limit at 0
    // is 0.
    if (r == 0.0f) return 0.0;
    float rr = r * r;
    return double(float(std::log(double(r)) * double(rr)));
}

// Also runs when just some of the three allocations succeeded, which works because free accepts
// null. Clearing the pointers keeps a second call from freeing them twice.
void release_spline_storage()
{
    std::free(spline_points);
    std::free(spline_matrix);
    std::free(spline_vector);
    spline_points = spline_matrix = spline_vector = nullptr;
    spline_ready = 0;
}

// The storage at its largest size; false (everything released, so a later
// fit tries again) when it cannot be had.
bool ready_spline_storage()
{
    if (spline_ready) return true;
    spline_points = static_cast<double*>(std::malloc(sizeof(double) * 3 * spline_max_points));
    // 54 MB, of which a fit touches (n + 3)^2 entries: huge pages spare the
    // first large fit most of its page faults.
    spline_matrix = static_cast<double*>(
        allocate_image_memory(int64_t(sizeof(double)) * spline_max_order * spline_max_order));
    spline_vector = static_cast<double*>(std::malloc(sizeof(double) * spline_max_order));
    if (!spline_points || !spline_matrix || !spline_vector) {
        report_warning("qelm: memory allocation error\n");
        release_spline_storage();
        return false;
    }
    spline_ready = 1;
    return true;
}

}  // namespace

double fit_error(const int32_t* box, const int32_t* fitted, int w, int h)
{
    double sum = 0.0;
    int n = 0;
    for (int k = 0; k < w * h; k++) {
        if (box[k] <= 0) continue;
        // The error is relative: a pixel of 100 fitted as 130 adds 0.3 * 0.3 = 0.09.
        double d = (double(fitted[k]) - box[k]) / box[k];
        sum += d * d;
        n++;
    }
    return n ? sum / n : 0.0;
}

int fit_plane(const int32_t* box, int w, int h, int32_t* out)
{
    if (samples_on_one_line(box, w, h)) return -1;
    double N = 0, Si = 0, Sj = 0, Sv = 0, Sii = 0, Sjj = 0, Sij = 0, Svi = 0, Svj = 0;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            double v = box[j * w + i];
            if (v <= 0) continue;
            N += 1, Si += i, Sj += j, Sv += v;
            Sii += double(i) * i, Sjj += double(j) * j, Sij += double(i) * j;
            Svi += v * i, Svj += v * j;
        }
    // Solves the normal equations by elimination. k and m are the slopes of i and of v against j
    // alone; G is the spread of i left once its dependence on j is removed. bx comes from what
    // remains, then by and a follow by back substitution, so the order matters. D is 0 when the
    // samples share one row.
    double D = N * Sjj - Sj * Sj;
    if (D == 0.0) return -1;
    double k = (N * Sij - Si * Sj) / D;
    double G = ((Sii - Si * Si / N) - k * Sij) + ((k * Si) * Sj) / N;
    if (G == 0.0) return -1;
    double Syy = Sjj - Sj * Sj / N;
    if (Syy == 0.0) return -1;
    double m = (N * Svj - Sj * Sv) / D;
    double bx = (Svi - ((Si * Sv / N + m * Sij) - ((m * Si) * Sj) / N)) / G;
    double by = (((Svj - Sij * bx) - Sj * Sv / N) + ((Si * bx) * Sj) / N) / Syy;
    double a = ((Sv - Si * bx) - Sj * by) / N;
    if (!std::isfinite(bx) || !std::isfinite(by) || !std::isfinite(a)) return -1;
    // Adding 0.5 before truncating rounds positive values to the nearest integer: 7.6 becomes 8.1,
    // then 8.
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) out[j * w + i] = truncate_to_int(((i * bx + j * by) + a) + 0.5);
    return 1;
}

int solve_spline_system()
{
    static int pivots[spline_max_order];  // one solve at a time
    int n = spline_order, nrhs = 1, info = 0;
    // DGESV replaces the matrix with its LU factors and the vector with the solution, so both must
    // be rebuilt before another solve. It expects column-major storage; the row-major matrix from
    // solve_spline serves because it is symmetric. Rows are packed at stride spline_order, not at
    // the maximum order.
    dgesv_(&n, &nrhs, spline_matrix, &n, pivots, spline_vector, &n, &info);
    return info;
}

int solve_spline(int32_t* out, int w, int h)
{
    const int n = spline_count;
    if (n < 3 || !spline_ready) return -1;
    line_test t;
    for (int p = 0; p < n; p++) t.add(int64_t(spline_points[3 * p]), int64_t(spline_points[3 * p + 1]));
    if (!t.off_line) return -1;  // a singular system: no surface
    const int N = n + 3;
    spline_order = N;
    double* A = spline_matrix;
    double alpha = 0.0;
    for (int p = 0; p < n; p++) {
        const double* P = spline_points + 3 * p;
        for (int q = p + 1; q < n; q++) {
            const double* Q = spline_points + 3 * q;
            double di = P[0] - Q[0], dj = P[1] - Q[1];
            float r = float(std::sqrt(di * di + dj * dj));
            A[p * N + q] = A[q * N + p] = kernel(di, dj);
            alpha += double(2.0f * r);
        }
    }
    // The mean distance over all n * n ordered pairs, hence 2r for each pair visited once. Points
    // (0, 0), (3, 0) and (0, 4) have distances 3, 4 and 5, giving 24 / 9, about 2.67.
    alpha /= double(int64_t(n) * n);
    for (int p = 0; p < n; p++) {
        // The diagonal term lets the surface miss its samples; scaling by the squared mean
        // distance ties that smoothing to the spacing of the points.
        A[p * N + p] = spline_lambda * alpha * alpha;
        A[p * N + n] = A[n * N + p] = 1.0;
        A[p * N + n + 1] = A[(n + 1) * N + p] = spline_points[3 * p];
        A[p * N + n + 2] = A[(n + 2) * N + p] = spline_points[3 * p + 1];
        spline_vector[p] = spline_points[3 * p + 2];
    }
    // These rows require the weights to sum to zero, alone and multiplied by each coordinate. The
    // zeros must be written each time, since an earlier solve leaves its factors in the storage.
    for (int r = n; r < N; r++) {
        for (int c = n; c < N; c++) A[r * N + c] = 0.0;
        spline_vector[r] = 0.0;
    }
    int info = solve_spline_system();
    if (info != 0) {
        if (verbose) trace("Error : info = %d\n", info);
        return -1;
    }
    const double* c = spline_vector;
    // Checked before the first write, so a failed solve leaves out untouched.
    for (int k = 0; k < N; k++)
        if (!std::isfinite(c[k])) return -1;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            // The solution holds n kernel weights, then the constant, the i slope and the j slope.
            double s = (c[n + 1] * i + c[n]) + c[n + 2] * j;
            for (int p = 0; p < n; p++)
                s = s + kernel(spline_points[3 * p] - i, spline_points[3 * p + 1] - j) * c[p];
            out[j * w + i] = truncate_to_int(s + 0.5);
        }
    return 0;
}

int fit_spline(const int32_t* box, int w, int h, int32_t* out)
{
    if (!ready_spline_storage()) return -1;
    int n = 0;
    for (int j = 0; j < h && n < spline_max_points; j++)
        for (int i = 0; i < w; i++) {
            int32_t v = box[j * w + i];
            if (v <= 0) continue;
            double* P = spline_points + 3 * n;
            P[0] = i, P[1] = j, P[2] = v;
            if (++n == spline_max_points) {
                report_warning("Warning: Too many control points.\n");
                break;
            }
        }
    spline_count = n;
    spline_order = n + 3;
    return solve_spline(out, w, h);
}

void fit_patch(const int32_t* image, int nx, int ny, int x, int y, int32_t* out, int w, int h, double* err,
               int fill)
{
    int32_t box[patch_fit_max_pixels], fitted[patch_fit_max_pixels];
    const int count = w * h;
    *err = patch_no_fit;
    if (w <= 0 || h <= 0 || w > patch_fit_max_pixels || h > patch_fit_max_pixels || count > patch_fit_max_pixels)
        return;
    copy_region(image, nx, ny, box, w, h, x - w / 2, y - h / 2);
    int columns = 0, rows = 0;
    // Zero counts as present here although both fits skip it, so passing this test does not
    // guarantee enough samples for a surface.
    for (int i = 0; i < w; i++)
        for (int j = 0; j < h; j++)
            if (box[j * w + i] >= 0) {
                columns++;
                break;
            }
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (box[j * w + i] >= 0) {
                rows++;
                break;
            }
    if (columns < 2 || rows < 2) {
        for (int k = 0; k < count; k++) out[k] = fill;
        *err = 0.0;
        return;
    }
    if (fit_plane(box, w, h, fitted) == 1) {
        double e = fit_error(box, fitted, w, h);
        if (e <= 0.1) {
            std::memcpy(out, fitted, sizeof(int32_t) * count);
            *err = e;
            return;
        }
    }
    // Success is 0 here but 1 from fit_plane. The spline is accepted whatever its error, and the
    // negated value stays below patch_no_fit, so a caller testing against that constant sees a
    // fit.
    if (fit_spline(box, w, h, fitted) == 0) {
        std::memcpy(out, fitted, sizeof(int32_t) * count);
        *err = -fit_error(box, fitted, w, h);
        return;
    }
    for (int k = 0; k < count; k++) out[k] = fill;
}

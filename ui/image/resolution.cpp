#include "ui/image/resolution.h"

#include <cmath>

#include "core/geometry.h"
#include "core/raw_layout.h"

namespace {

constexpr double beam_centre_resolution = 9999.0;
constexpr double ring_past_ninety = 1.0e10;

// Without a positive wavelength, distance and pixel size there is no
// geometry: every quotient below would be infinite or not a number.
bool geometry_positive() { return xray_wavelength > 0.0 && detector_distance > 0.0 && pixelsize > 0.0; }

// The crystal-to-detector distance in image pixels.
double distance_px() { return detector_distance / pixelsize; }

// The displayed offset (dx, dy) taken back through the rotation and the
// mirrors applied after reading, into the detector's own (h, v).
void detector_frame(double dx, double dy, double* h, double* v)
{
    switch (rotate_degrees) {
    case 90: *h = -dy, *v = dx; break;
    case -90: *h = dy, *v = -dx; break;
    case 180: *h = -dx, *v = -dy; break;
    default: *h = dx, *v = dy; break;
    }
    if (flip_flags & 1) *v = -*v;
    if (flip_flags & 2) *h = -*h;
}

// 2theta on the flat detector: the angle between the ray from the crystal to
// the point and the direct beam, in the detector's frame (across the swing,
// along it, along the normal) with the foot of the perpendicular at the
// origin and the beam meeting the detector f pixels along the swing from it.
// Taken from the cross and dot products rather than from the cosine alone,
// so that it is exactly 0 at the beam centre and keeps its precision near it.
double flat_two_theta(double h, double v, double d, double f)
{
    double along = twotheta_axis == 1 ? v : h;  // from the beam centre
    double across = twotheta_axis == 1 ? h : v;
    double ray_along = along + f;
    double cross = vector_length(d * along, across * vector_length(d, f));
    return std::atan2(cross, f * ray_along + d * d);
}

// 2theta on the cylinder of radius d whose arc runs along the image's
// vertical direction, from the point on the arc against the beam.
double cylinder_two_theta(double h, double v, double d, double f)
{
    double phi = std::fmin(M_PI, twotheta_axis == 1 ? (v + f) / d : v / d);
    double across = twotheta_axis == 1 ? h : h + f;
    return std::atan2(vector_length(across, d * std::sin(phi)), d * std::cos(phi));
}

// Whether the offset lies so far outside the image that the cylinder's
// formula no longer means anything. Compared in double: the offset may be
// far beyond the int range.
bool beyond_cylinder(double dx, double dy)
{
    double column = std::trunc(dx + beam_x_px), row = std::trunc(dy + beam_y_px);
    return column < -0.5 * image_nx || column >= 1.5 * image_nx || row < -0.5 * image_ny || row >= 1.5 * image_ny;
}

// d = lambda / (2 sin theta); 2theta = 0 is the beam centre itself.
double spacing_of_angle(double two_theta)
{
    if (std::isnan(two_theta)) return 0.0;
    if (two_theta == 0.0) return beam_centre_resolution;
    return xray_wavelength / (2.0 * std::sin(two_theta / 2.0));
}

}  // namespace

double deg_to_rad(double deg) { return deg * twopi / 360.0; }

double vector_length(double a, double b) { return std::sqrt(a * a + b * b); }

double resolution_at(double dx, double dy)
{
    if (!geometry_positive()) return 0.0;
    if (pilatus12m && beyond_cylinder(dx, dy)) return 0.0;
    double h = 0, v = 0;
    detector_frame(dx, dy, &h, &v);
    double d = distance_px(), f = d * std::tan(deg_to_rad(detector_twotheta));
    return spacing_of_angle(pilatus12m ? cylinder_two_theta(h, v, d, f) : flat_two_theta(h, v, d, f));
}

double ring_radius(double d)
{
    if (!geometry_positive()) return std::nan("");
    double r = std::tan(2.0 * std::asin(xray_wavelength / (2.0 * d))) * detector_distance / pixelsize;
    return r < 0.0 ? ring_past_ninety : r;
}

double resolution_at_radius(double r)
{
    r = std::fabs(r);
    if (!(r > 0.0) || !geometry_positive()) return 0.0;
    double two_theta = std::atan(r * pixelsize / detector_distance);
    if (two_theta == 0.0) return beam_centre_resolution;
    return xray_wavelength / (2.0 * std::sin(two_theta / 2.0));
}

ring_ellipse_extent ring_ellipse(double d)
{
    if (!(d > 0.0) || !geometry_positive()) return {0, 0, 0, 0, 0, 0};
    double dist = distance_px();
    double ratio = xray_wavelength / d;
    double c = 1.0 - ratio * ratio / 2.0;  // cos 2theta
    double two_theta = std::acos(c);
    double alpha = deg_to_rad(detector_twotheta), tan_alpha = std::tan(alpha);
    // Along the swing: where the ring meets the line through the beam centre.
    double a1 = dist * (std::tan(two_theta - alpha) + tan_alpha);
    double a2 = dist * (std::tan(-two_theta - alpha) + tan_alpha);
    double along_centre = -(a1 + a2) / 2.0;
    // Across the swing: the half-width at the ellipse's centre.
    double phi = std::atan((a1 + a2) / (2.0 * dist) - tan_alpha) + alpha;
    double q = c / std::cos(phi);
    double g = std::sqrt(1.0 - q * q);
    double m = std::sqrt(1.0 - g * g) * std::cos(phi - alpha);
    double half_across = g * dist / m;
    if (twotheta_axis == 1) return {0.0, along_centre, -half_across, half_across, -a2, -a1};
    return {along_centre, 0.0, -a2, -a1, -half_across, half_across};
}

/*
 * Holds the display settings as plain globals with their start values, and puts those values back
 * on request. The snapshot below is built from the variables themselves, so a start value is
 * written once, at its definition. It must stay after them, since objects in one file are
 * initialized in order of definition. A new setting needs a place in its list as well, or the
 * reset will miss it.
 */
#include "core/display_settings.h"

#include "core/start_values.h"

int nopixmap = 0;
int newpixmap = 0;
int nodisplay = 0;
int no_backing_store = 0;
// Only bit 0 is set: the X border is on and the border drawn round the picture is off.
int border_flags = 1;
int smooth_mode = 50;
int smoothing_set = 0;
int ovf_value = start_overload;
int header_overload = 0;
int fix_overload = 0;
int show_ovf = 1;
// Values below the threshold are underloads, so pixels of 0 and -1 do not count at the start.
int unf_value = -1;
int show_unf = 0;
int small_cursor = 0;
int outline_text = 1;
int ring_mode = 0;
double ring_list[max_rings] = {};
int ring_count = 0;
int user_rings = 0;
int rings_only = 0;
int qspace = 0;
int label_pixmap_mode = 1;
int use_gl = 0;
int gl_lines = 0;
int gl_quad_strip_bug = 0;
int image_iconified = 0;
int auto_scale = 1;
int image_loaded = 0;
int fix_contrast = 0;
int contrast_min_given = 0;
int contrast_max_given = 0;
int oldcontrast = 0;
int auto_sigma = 0;
double scale_factor = 1.0;
// 0 cannot mean "none" here, because it is the StaticGray class.
int visual_class = -1;
uint64_t visual_id = 0;
int private_colormap = 0;
int ncolors = 64;
int colorflag = 1;
int invert_colors = 0;
double contrast_alpha = 1.3;
double colormap_power = 1.0;
int contrast_min = -9999;
int contrast_max = -9999;
int hist32bits = 0;
int weak_data = 0;

namespace {
const start_snapshot starts(nopixmap, newpixmap, nodisplay, no_backing_store, border_flags, smooth_mode, smoothing_set,
                            ovf_value, header_overload, fix_overload, show_ovf, unf_value, show_unf, small_cursor,
                            outline_text, ring_mode, zero_start(ring_list), ring_count, user_rings, rings_only, qspace,
                            label_pixmap_mode, use_gl, gl_lines, gl_quad_strip_bug, image_iconified, auto_scale,
                            image_loaded, fix_contrast, contrast_min_given, contrast_max_given, oldcontrast, auto_sigma,
                            scale_factor, visual_class, visual_id, private_colormap, ncolors, colorflag, invert_colors,
                            contrast_alpha, colormap_power, contrast_min, contrast_max, hist32bits, weak_data);
}  // namespace

void reset_display_settings()
{
    starts.restore();
}

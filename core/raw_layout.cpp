/*
 * Holds the settings that tell the image readers how to lay out, swap, scale and force the type of
 * a file, with one snapshot that puts them all back. Readers write here too: a packed raw image
 * stores its decoded size in image_nx and image_ny.
 */
#include "core/raw_layout.h"

#include "core/start_values.h"

int image_nx = 0;
int image_ny = 0;
int raw_skip = 0;
int force_int = 0;
int force_long = 0;
int force_uint = 0;
int force_ushort = 0;
int force_short = 0;
int force_uchar = 0;
int force_char = 0;
int force_float = 0;
int force_double = 0;
int fuji = 0;
int swap_bytes = 0;
int swap_words = 0;
int swap_dwords = 0;
// At 1.0, with ioffset 0, the raw reader converts values without any scaling arithmetic.
double iscale = 1.0;
int ioffset = 0;
int log_pixels = 0;
int minval_given = 0;
int rotate_degrees = 0;
int flip_flags = 0;
int mar_rotate = 1;
int force_marccd = 0;
int force_bruker = 0;
int force_edf = 0;
int force_numpy = 0;
int force_mrc = 0;
int force_tiff = 0;
int force_minicbf = 0;
int slow_cbf = 0;
int no_qelm_cbf = 0;
int pilatus12m = 0;
int dectris_kludge = 0;
int no_dectris_kludge = 0;
int pixelmap_type = 0;
const void* pixelmap_geometry = nullptr;

namespace {
// A setting missing from this list would keep its last value through reset_raw_layout.
const start_snapshot starts(image_nx, image_ny, raw_skip, force_int, force_long, force_uint, force_ushort,
                            force_short, force_uchar, force_char, force_float, force_double, fuji, swap_bytes,
                            swap_words, swap_dwords, iscale, ioffset, log_pixels, minval_given, rotate_degrees,
                            flip_flags, mar_rotate, force_marccd, force_bruker, force_edf, force_numpy, force_mrc,
                            force_tiff, force_minicbf, slow_cbf, no_qelm_cbf, pilatus12m, dectris_kludge,
                            no_dectris_kludge, pixelmap_type, pixelmap_geometry);
}  // namespace

void reset_raw_layout()
{
    starts.restore();
}

// Which way the picture of the image window is built at a display scale.
// Pure computation.
#pragma once

enum class picture_route {
    native,                // the native-size pixel image is the picture (scale exactly 1)
    expand,                // pixel_image enlarged into zoom_image
    map_then_expand,       // Idata mapped into pixel_image, then enlarged (read-only visuals)
    shrink,                // pixel_image shrunk by nearest neighbour into zoom_image
    map_padsmooth_scaled,  // scaled_idata mapped by the weak-data-aware mapping into zoom_image
    map_scaled,            // scaled_idata mapped into zoom_image
    filter3_padsmooth,     // Idata smoothed (weak data, x32 values) into scaled_idata, then mapped
    filter2,               // Idata smoothed and mapped into zoom_image in one pass
};

// Whether the smoothing zoom-out applies at scale: smooth_mode 100 always, 50
// at 0.5 and below, 25 at 0.25 and below.
bool smoothing_applies(int smooth_mode, double scale);

// The first matching row of the picture table for scale, the visual's kind
// (readonly 1 on TrueColor, StaticColor, StaticGray), smooth_mode and weak_data.
picture_route choose_picture_route(double scale, int readonly, int smooth_mode, int weak);

// What redraw_image prepares on read-only visuals before display_image.
enum class truecolor_redraw { prepare_scaled, map_whole, reuse };
truecolor_redraw choose_truecolor_redraw(int smoothing_set, double scale, int smooth_mode);

/*
 * Chooses by scale, visual and smoothing settings how a picture is produced, touching no pixels.
 * The tests run in order and each relies on the earlier ones having returned.
 */
#include "display/picture_route.h"

bool smoothing_applies(int smooth_mode, double s)
{
    return smooth_mode == 100 || (smooth_mode == 50 && s <= 0.5) || (smooth_mode == 25 && s <= 0.25);
}

picture_route choose_picture_route(double s, int readonly, int smooth_mode, int weak)
{
    if (s > 1.0) return readonly ? picture_route::map_then_expand : picture_route::expand;
    if (smooth_mode == 0) {
        if (s == 1.0) return picture_route::native;
        return readonly ? picture_route::map_padsmooth_scaled : picture_route::shrink;
    }
    // Taken before the smoothing test, so a read-only visual below scale 1 never gets a filter
    // route.
    if (s < 1.0 && readonly) return weak ? picture_route::map_padsmooth_scaled : picture_route::map_scaled;
    // Mode 50 smooths at scale 0.5, but at 0.6 falls through to shrink.
    if (smoothing_applies(smooth_mode, s)) return weak && s != 1.0 ? picture_route::filter3_padsmooth : picture_route::filter2;
    return s == 1.0 ? picture_route::native : picture_route::shrink;
}

truecolor_redraw choose_truecolor_redraw(int smoothing_set, double s, int smooth_mode)
{
    if (smoothing_set == 1 && s <= 1.0) return truecolor_redraw::prepare_scaled;
    if (s > 0.5) return truecolor_redraw::map_whole;
    return smooth_mode != 0 ? truecolor_redraw::reuse : truecolor_redraw::map_whole;
}

/*
 * Picks the X visual that the program draws with and records what the drawing code needs from it:
 * depth, class, channel masks and shifts, colormap and byte order. choose_visual is the entry
 * point; it goes through GLX when the 3-D view wants it and otherwise searches the server's
 * visuals by id or class. Both ways end in the same recording helpers, which write the shared
 * display state, and the pixel size and read-only flag are derived from that state last.
 */
#include "display/visual_x.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>

#include "core/byte_order.h"
#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "core/sort.h"
#include "display/state.h"
#include "display/xstate.h"

// Indexed by the X class number, StaticGray = 0 to DirectColor = 5, so the order must not change.
const char* const visual_class_names[6] = {"StaticGray",  "GrayScale", "StaticColor",
                                           "PseudoColor", "TrueColor", "DirectColor"};

namespace {

// The visuals matching template_info on the fields of mask; an empty list is null.
struct visual_list {
    XVisualInfo* items = nullptr;
    int count = 0;
    visual_list(Display* d, long mask, XVisualInfo& template_info)
    {
        items = XGetVisualInfo(d, mask, &template_info, &count);
        if (!items) count = 0;
    }
    ~visual_list()
    {
        // The list belongs to this object and goes when it leaves scope, so a record needed for
        // longer has to be copied out first.
        if (items) XFree(items);
    }
    // A copy would free the same list a second time.
    visual_list(const visual_list&) = delete;
    visual_list& operator=(const visual_list&) = delete;
};

int screen_max_depth(Display* d)
{
    XVisualInfo want = {};
    want.screen = DefaultScreen(d);
    visual_list all(d, VisualScreenMask, want);
    if (all.count == 0) return -1;
    quick_sort(all.items, all.count, sizeof(XVisualInfo), visual_depth_cmp);
    // The comparison sorts the deepest visual to the front, so the first entry has the maximum.
    return all.items[0].depth;
}

// "Using %d-bit %s visual", or with using 0 "Visual Class: %s".
void print_visual_class(bool using_line)
{
    // Guards the name table, which has entries for 0 to 5 only; -1, for instance, means that no
    // class was asked for.
    if (visual_class < 0 || visual_class > 5)
        report_warning("Warning: Unknown Visual Class: %d\n", visual_class);
    else if (using_line)
        report_warning("Using %d-bit %s visual\n", depth, visual_class_names[visual_class]);
    else
        report_warning("Visual Class: %s\n", visual_class_names[visual_class]);
}

// Everything of the chosen record the pipeline reads later.
void record_visual(const XVisualInfo& chosen)
{
    visual = chosen.visual;
    // A full copy, so the caller may free its list as soon as this returns.
    visual_info = chosen;
    depth = chosen.depth;
    visual_class = chosen.c_class;
    red_mask = uint32_t(chosen.red_mask);
    green_mask = uint32_t(chosen.green_mask);
    blue_mask = uint32_t(chosen.blue_mask);
    // The shift moves a channel value into place: a mask of 0xff0000 gives 16. The masks must be
    // stored before this.
    red_shift = trailing_zero_bits(red_mask);
    green_shift = trailing_zero_bits(green_mask);
    blue_shift = trailing_zero_bits(blue_mask);
}

void print_visual_details(const XVisualInfo& chosen)
{
    if (verbose) trace("Visual ID: 0x%x\n", unsigned(chosen.visualid));
    if (!debug) return;
    trace(">>>>visualid = %d\n", int(chosen.visualid));
    trace(">>>>colormap_size = %d\n", chosen.colormap_size);
    trace(">>>>bits_per_rgb = %d\n", chosen.bits_per_rgb);
    trace(">>>>red_mask = %d\n", int(chosen.red_mask));
    trace(">>>>green_mask = %d\n", int(chosen.green_mask));
    trace(">>>>blue_mask = %d\n", int(chosen.blue_mask));
}

// The default colormap for the default visual, else a new empty one for the chosen visual.
void record_colormap(Display* d)
{
    default_colormap = DefaultColormap(d, DefaultScreen(d));
    // A window needs a colormap made for its own visual, or the server answers with a BadMatch
    // error. Needs visual and default_visual to be recorded already.
    if (visual == default_visual)
        colormap = default_colormap;
    else
        colormap = XCreateColormap(d, RootWindow(d, DefaultScreen(d)), visual, AllocNone);
}

void record_byte_order(Display* d)
{
    int server_msb = ImageByteOrder(d) == MSBFirst;
    // Set when exactly one side is big-endian: a little-endian host with an MSBFirst server gives
    // 1, two little-endian sides give 0.
    swap_pixel_bytes = (is_big_endian() != 0) != (server_msb != 0);
    if (debug) trace("swap_pixel_bytes=%d\n", swap_pixel_bytes);
}

void record_default_visual(Display* d)
{
    default_visual = DefaultVisual(d, DefaultScreen(d));
    default_depth = DefaultDepth(d, DefaultScreen(d));
}

// The class to search for when none was asked for.
int class_to_search(int max_depth)
{
    // Adopts the default visual by setting visual_id, so the caller then searches by id and the
    // class returned below goes unused. That class matters when the default is a gray or
    // StaticColor visual, or when an id was already given and is kept.
    if (visual_id == 0) {
        int default_class = default_visual->c_class;
        if (default_class == PseudoColor || default_class == TrueColor || default_class == DirectColor)
            visual_id = XVisualIDFromVisual(default_visual);
    }
    return max_depth == 8 ? PseudoColor : TrueColor;
}

}  // namespace

int trailing_zero_bits(uint32_t mask)
{
    // Without this a zero mask, as on PseudoColor visuals, would keep the loop below running
    // forever.
    if (mask == 0) return 0;
    int n = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        n++;
    }
    return n;
}

// Reversed on purpose, so that quick_sort puts the deepest visual first.
int visual_depth_cmp(const void* a, const void* b)
{
    int da = static_cast<const XVisualInfo*>(a)->depth;
    int db = static_cast<const XVisualInfo*>(b)->depth;
    if (da > db) return -1;
    if (db > da) return 1;
    return 0;
}

int max_visual_depth(Display* d) { return screen_max_depth(d); }

int server_is_msb_first() { return display && ImageByteOrder(display) == MSBFirst ? 1 : 0; }

// Returns 0 with the visual recorded, or -1 when nothing matches. On failure visual_class keeps
// its value, which choose_visual relies on for its second try, but the default visual and perhaps
// visual_id have been set.
int select_visual(Display* d)
{
    int max_depth = screen_max_depth(d);
    if (debug) trace("MaxScreenDepth = %d\n", max_depth);
    record_default_visual(d);
    int search_class = visual_class;
    if (visual_class == -1) search_class = class_to_search(max_depth);
    if (debug) trace("class = %d\n", search_class);

    XVisualInfo want = {};
    long mask;
    // Tested after class_to_search, which may just have set the id. An id is searched for alone,
    // without regard to screen or class.
    if (visual_id != 0) {
        want.visualid = VisualID(visual_id);
        mask = VisualIDMask;
    } else {
        if (debug) trace("depth=%d class=%d\n", depth, search_class);
        want.screen = DefaultScreen(d);
        want.c_class = search_class;
        mask = VisualScreenMask | VisualClassMask;
    }
    visual_list found(d, mask, want);
    if (found.count == 0) {
        if (visual_id != 0) report_warning("No visual with id %d found.\n", int(visual_id));
        return -1;
    }
    quick_sort(found.items, found.count, sizeof(XVisualInfo), visual_depth_cmp);
    // The deepest match is taken unless the default visual is among the matches: with depths 32
    // and 24 found and the 24-bit one the default, the 24-bit one wins and the default colormap
    // can be used.
    const XVisualInfo* chosen = &found.items[0];
    for (int i = 0; i < found.count; i++)
        if (found.items[i].visual == default_visual) chosen = &found.items[i];

    // Comes first because the colormap and the printed lines below read the visual, depth and
    // class that it stores.
    record_visual(*chosen);
    print_visual_details(*chosen);
    if (debug)
        trace(visual == default_visual ? "Visual is default visual.\n"
                                                      : "Visual is Not default visual.\n");
    record_colormap(d);
    print_visual_class(true);
    record_byte_order(d);
    return 0;
}

int getvisual_gl(Display* d)
{
    if (debug) trace("Called getvisual_gl\n");
    // An id asked for by the user overrides GLX's own choice.
    if (visual_id != 0) return select_visual(d);
    record_default_visual(d);
    // Tried from best to least: RGBA with double buffering, colour index with double buffering,
    // then both again with a single buffer. Each asks for a depth buffer of at least 1 bit, and
    // None ends each list.
    static int attributes[4][6] = {
        {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, None},
        {GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, None},
        {GLX_RGBA, GLX_DEPTH_SIZE, 1, None},
        {GLX_DEPTH_SIZE, 1, None},
    };
    XVisualInfo* gl = nullptr;
    for (int i = 0; i < 4 && !gl; i++) {
        if (i > 0 && debug) trace("TRY AGAIN (%d)...\n", i);
        gl = glXChooseVisual(d, DefaultScreen(d), attributes[i]);
    }
    if (!gl) {
        report_warning("No suitable GL visual found.\n");
        report_warning("Try running 'glxinfo' and then 'qelm -visual 0xXX'.\n");
        return no_gl_visual;
    }
    record_visual(*gl);
    // The record has been copied into visual_info, which the lines below use instead of gl.
    XFree(gl);
    if (debug) trace("visualid = %d depth=%d\n", int(visual_info.visualid), depth);
    print_visual_class(false);
    record_colormap(d);
    print_visual_details(visual_info);
    print_visual_class(true);
    record_byte_order(d);
    return 0;
}

int choose_visual(Display* d)
{
    int chosen;
    int error_base = 0, event_base = 0;
    if (use_gl && !glXQueryExtension(d, &error_base, &event_base)) {
        // Without GLX the 3-D view is drawn with X lines on the ordinary visual.
        report_warning("GLX Extension not supported.\n");
        // Clearing the flag sends control into the ordinary search below and tells later code that
        // there is no GLX.
        use_gl = 0;
    }
    if (use_gl) {
        chosen = getvisual_gl(d);
        if (chosen == no_gl_visual) return chosen;  // already said why
    } else {
        chosen = select_visual(d);
        // A second try is made only if neither an id nor a class was requested or adopted; a
        // user's explicit choice that fails is not replaced by another.
        if (chosen < 0 && visual_id == 0 && visual_class == -1) {
            visual_class = PseudoColor;
            chosen = select_visual(d);
        }
    }
    if (chosen < 0) {
        report_warning("No Visual.\n");
        return -1;
    }
    // Uses the class of the visual found, not the one requested, so it has to follow the
    // selection.
    readonly_colormap = visual_class == StaticGray || visual_class == StaticColor || visual_class == TrueColor;
    // Only a count of exactly 64 is raised, and 1024 is also the capacity of the colour tables
    // (max_colors).
    if (visual_class == TrueColor && ncolors == 64) ncolors = 1024;
    // Depth 8 gives 1 byte, 15 or 16 give 2, and 24 gives 4, since such pixels are counted with
    // their padding byte.
    bytes_per_pixel = depth <= 8 ? 1 : depth <= 16 ? 2 : 4;
    if (debug) trace("bytes_per_pixel=%d\n", bytes_per_pixel);
    return 0;
}

// As an Xlib error handler it replaces the default one, which would end the program. Xlib ignores
// the value returned.
int ignore_x_error(Display*, XErrorEvent* error)
{
    if (debug) {
        trace("qelm: X Error (ignored)\n");
        trace("serial: %d error_code: %d request_code: %d minor_code: %d\n",
                     int(error->serial), error->error_code, error->request_code, error->minor_code);
    }
    return 1;
}

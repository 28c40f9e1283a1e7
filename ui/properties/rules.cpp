/*
 * Turns what the Properties window's controls deliver into changes of the shared display settings,
 * then asks for the plot, outline or redraw that the change calls for through the property_calls
 * table. The choose_ functions check their user data before storing it, and an unknown value is
 * reported and not stored. The field applies compare against the last applied values in the prev_
 * variables, so that an unchanged threshold triggers no redraw. Thickness changes go in a fixed
 * order: erase at the old width, store the new one, draw, then plot again.
 */
#include "ui/properties/rules.h"

#include <cstdint>

#include "core/display_settings.h"
#include "core/float_to_int.h"
#include "core/messages.h"
#include "core/series.h"
#include "core/user_values.h"
#include "ui/properties/state.h"
#include "ui/views/state.h"

namespace {

void complain(const char* format, long value)
{
    report_warning(format, value);
}

// Modes 0, 1 and 3 share the circle tool and 4 is the line tool; 2 belongs to neither, so
// choose_line_mode refuses it.
bool circle_mode(long m) { return m == 0 || m == 1 || m == 3; }
bool profile_shown() { return plot_source == 2 || plot_source == 3; }

// Outlines exist only over a profile; a histogram has none.
void outline(const property_calls& c, int width, int draw)
{
    if (profile_shown()) c.outline(width, draw);
}

void save_rings()
{
    anchor_saved_ring = ring_list[0];
    anchor_saved_ring_count = ring_count;
    anchor_saved_user_rings = user_rings;
}

void restore_rings()
{
    ring_list[0] = anchor_saved_ring;
    ring_count = anchor_saved_ring_count;
    user_rings = anchor_saved_user_rings;
}

}  // namespace

number_rule overload_rule() { return truncated_int_rule("Overload"); }
number_rule underload_rule() { return truncated_int_rule("Underload"); }
number_rule thickness_rule() { return truncated_int_rule("Thickness", 1, max_linewidth); }

int clamp_linewidth(int width) { return width < 1 ? 1 : width > max_linewidth ? max_linewidth : width; }

// Halves go to even: width 5 at scale 0.5 is 2.5 and gives 2, width 3 is 1.5 and also gives 2.
int image_outline_width(int width, float scale) { return round_even_to_int(float(width) * scale); }

int magnify_line_width(int width, int factor) { return width == 1 ? 1 : width * factor; }

void replot_profile(const property_calls& c)
{
    if (!profile_shown()) return;
    switch (rb_mode) {
    case 0:
    case 1: c.circle_profile(); break;
    case 3: c.radial_profile(); break;
    case 4: c.line_profile(); break;
    default: complain("Bad rb_mode: %ld\n", rb_mode);
    }
}

// Only a value other than the one last applied or written by the program
// counts: that is the user's, and it fixes the threshold against headers.
void apply_overload(int v, bool shown, const property_calls& c)
{
    ovf_value = v;
    if (v == prev_ovf_value) return;
    // -9999 means no value was applied or written yet: the first one becomes the baseline without
    // fixing the threshold.
    if (prev_ovf_value != -9999) {
        fix_overload = 1;
        user_sets(header_value::overload);
    }
    prev_ovf_value = v;
    if (image_loaded == 1 && shown) c.redraw();
}

void apply_underload(int v, bool shown, const property_calls& c)
{
    unf_value = v;
    // The first value is only recorded, with no redraw.
    if (prev_unf_value == -9999) {
        prev_unf_value = v;
        return;
    }
    if (v == prev_unf_value) return;
    prev_unf_value = v;
    if (image_loaded == 1 && shown) c.redraw();
}

void overload_field_written(int value) { prev_ovf_value = value; }
void underload_field_written(int value) { prev_unf_value = value; }

void show_overloads(bool on, int v, const property_calls& c)
{
    show_ovf = on ? 1 : 0;
    ovf_value = v;
    if (image_loaded == 1) c.redraw();
}

void show_underloads(bool on, int v, const property_calls& c)
{
    show_unf = on ? 1 : 0;
    unf_value = v;
    if (image_loaded == 1) c.redraw();
}

void apply_thickness(int typed, const property_calls& c)
{
    int width = clamp_linewidth(typed);
    if (width == prev_linewidth && plot_source == prev_plot_source) return;
    prev_plot_source = plot_source;
    prev_linewidth = width;
    outline(c, linewidth, 0);
    linewidth = width;
    outline(c, width, 1);
    replot_profile(c);
}

// The outline on screen is linewidth wide whatever the field holds, so that
// is what is erased; the step starts from the field's number.
int step_thickness(int typed, bool up, const property_calls& c)
{
    // Widened first, since typed + 1 would overflow an int at its maximum; a step down from 1
    // gives 0 and is held at 1.
    const int64_t next = int64_t(typed) + (up ? 1 : -1);
    outline(c, linewidth, 0);
    linewidth = next < 1 ? 1 : next > max_linewidth ? max_linewidth : int(next);
    outline(c, linewidth, 1);
    replot_profile(c);
    return linewidth;
}

void choose_interpolation(long u, const property_calls& c)
{
    // A bad value leaves lineinterp as it was, but the profile is still plotted again.
    if (u >= 0 && u <= 2)
        lineinterp = int(u);
    else
        complain("error: bad line interp value: %ld\n", u);
    replot_profile(c);
}

void choose_plot_mode(long u, const property_calls& c)
{
    // Indexed by the user data, so 0 stores 1 and 1 stores 0.
    static const int modes[] = {1, 0, 2};  // "Dots", "Line", "Pixel"
    if (u >= 0 && u <= 2)
        plotmode = modes[u];
    else
        complain("error: bad plotmode value: %ld\n", u);
    if (profile_shown())
        replot_profile(c);
    else
        c.histogram();
}

void choose_line_mode(long u, const property_calls& c)
{
    if (!circle_mode(u) && u != 4) return complain("Bad user data: %ld\n", u);
    const int old = rb_mode;
    rb_mode = int(u);
    // Only a change between the circle and line tools erases; going from 0 to 3 calls neither
    // erase.
    if (old == 4 && circle_mode(u)) c.erase_line();
    if (circle_mode(old) && u == 4) c.erase_circle();
}

void choose_sampling(long u, const property_calls& c)
{
    if (u == 1 || u == 2 || u == 4 || u == 8)
        line_sample = int(u);
    else
        complain("error: bad line sample value: %ld\n", u);
    replot_profile(c);
}

void choose_rings(long u, const property_calls& c)
{
    if (u != 0 && u != 1 && u != 2) return complain("Bad user data: %ld\n", u);
    const int before = ring_mode;
    if (u == 2) {
        // Choosing 2 again must not save, or the anchor's single ring would overwrite the settings
        // saved on entry.
        if (before != 2) save_rings();
        ring_mode = 0;
        c.repaint();  // no ring until the anchor is pressed
        user_rings = 1;
        ring_count = 1;
        ring_mode = 2;
        return;
    }
    // Put back before drawing, so that rings() and repaint() run with the earlier ring and count.
    if (before == 2) restore_rings();
    ring_mode = int(u);
    if (before == 0 && u == 1)
        c.rings();  // over the picture on screen: nothing to take away
    else
        c.repaint();
}

void choose_slab_combine(long u, const property_calls& c)
{
    if (u != 0 && u != 1) return complain("Bad user data: %ld\n", u);
    const int before = slab_sum;
    slab_sum = int(u);
    // An unchanged choice costs no load.
    if (slab_sum != before) c.reload();
}


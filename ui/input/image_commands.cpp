/*
 * Turns button, motion, leave and key events of the image area into work on the picture: rings,
 * circle and line tools, profiles, panning, the Magnify view, contrast and the beam centre. A
 * press records its starting point in shared state, the motion handlers work from those values,
 * and the release acts on the result. image_button_down ties a press to its release, rb_mode picks
 * the tool, and plot_source tells later commands whether the line window holds a histogram that
 * they may redraw. The key handler serves the Magnify area as well and collects typed digits into
 * a position.
 */
#include "ui/input/image_commands.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/ToggleB.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/region_copy.h"
#include "core/run_modes.h"
#include "core/scan_coords.h"
#include "core/statistics.h"
#include "core/user_values.h"
#include "display/contrast.h"
#include "display/display.h"
#include "display/histogram.h"
#include "display/readout.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/control_window.h"
#include "ui/control/state.h"
#include "ui/image/coords.h"
#include "ui/image/magnification.h"
#include "ui/image/measure.h"
#include "ui/image/overlays.h"
#include "ui/image/resolution.h"
#include "ui/image/rings.h"
#include "ui/image/state.h"
#include "ui/input/command_rules.h"
#include "ui/load/state.h"
#include "ui/predictions/predictions_window.h"
#include "ui/predictions/spot_actions.h"
#include "ui/predictions/state.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/text_fields.h"
#include "ui/views/gl_view.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/magnify_moves.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

// In the default rounding mode halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes
// 14.
int rounded(double v) { return int(std::nearbyint(v)); }

// Width of the profile outlines in window pixels.
int outline_width() { return rounded(linewidth * scale_factor); }

bool circle_mode() { return rb_mode == 0 || rb_mode == 1 || rb_mode == 3; }

void clear_readout() { draw_pixel_readout(0, 0, 0, 0.0, -1.0); }

// Erases, or draws at the tool's state, the image window's rubber bands.
void erase_circle() { draw_circle_overlay(image_win, image_gc, 0, 0, 0, outline_width(), 4, 0, nullptr, 0, 0); }
void draw_circle()
{
    draw_circle_overlay(image_win, image_gc, rb_circle_x, rb_circle_y, rb_radius, outline_width(), 5, 1, nullptr, 0,
                        0);
}
void erase_line() { draw_line_overlay(image_win, image_gc, 0, 0, 0, 0, outline_width(), 0, nullptr, 0, 0, 4); }
void draw_line()
{
    draw_line_overlay(image_win, image_gc, rb_line_x0, rb_line_y0, rb_line_x1, rb_line_y1, outline_width(), 1,
                      nullptr, 0, 0, 5);
}

// Adding 0.5 before truncating rounds to the nearest pixel: offsets (2, 2) give 2.83 and so 3,
// while (1, 1) give 1.41 and so 1.
int distance_to(int x0, int y0, int x1, int y1) { return int(std::hypot(double(x1 - x0), double(y1 - y0)) + 0.5); }

// The pan anchor and a cleared readout, after every press of Buttons 1-3.
void press_tail(const XButtonEvent& b)
{
    // Screen coordinates are kept here, because pan_to compares them with the root position of
    // later motions. The area's position is stored beside them, so that each pan step can be
    // worked out from the press alone.
    pan_press_x = b.x_root;
    pan_press_y = b.y_root;
    pan_press_area_x = image_area_x;
    pan_press_area_y = image_area_y;
    clear_readout();
}

// Removes the previous outline before its coordinates are overwritten, then collapses the tool
// onto the press point. Circles start with radius 0 and lines with both ends equal, so a line
// press released on the spot has length 0 and counts as a click in release_button1.
void start_rubber_band(int x, int y)
{
    if (circle_mode()) {
        erase_circle();
        draw_circle_overlay(image_win, image_gc, 0, 0, 0, 0, 3, 0, nullptr, 0, 0);
        rb_radius = 0;
        rb_press_x = rb_circle_x = x;
        rb_press_y = rb_circle_y = y;
    } else if (rb_mode == 4) {
        erase_line();
        rb_line_x0 = rb_line_x1 = x;
        rb_line_y0 = rb_line_y1 = y;
    } else {
        report_warning("Error: rb_mode=%d\n", rb_mode);
    }
}

void press_button1(const XButtonEvent& b, int px, int py)
{
    // In ring mode 2 the press only moves the ring's point, kept in fractional image pixels. The
    // point must be stored before the redraw, since the rings are drawn from it. No tool is
    // started, and i_button1_motion_func ignores drags in this mode.
    if (ring_mode == 2) {
        screen_to_pixel_exact(b.x, b.y, &ring_point_x, &ring_point_y);
        redisplay_main_image();
        draw_rings();
        if (image_in_pixmap == 1 && image_win) XClearWindow(display, image_win);
        press_tail(b);
        return;
    }
    // The anchor is set before the Button 3 test because pressing Button 1 with Button 3 already
    // down begins a two-button pan, which needs a fresh starting point. The state of a press event
    // lists the buttons held before that press.
    press_tail(b);
    if (b.state & Button3Mask) return;
    if (b.state & ShiftMask) {
        measure_angles(px, py);
        // Shift with Button 1 is complete at the press. Clearing the flag makes the release
        // handler return early, so no profile is drawn from a tool that was not started.
        image_button_down = 0;
        return;
    }
    start_rubber_band(b.x, b.y);
}

void press_button3(const XButtonEvent& b, int px, int py)
{
    press_tail(b);
    if (b.state & Button1Mask) return;
    if (b.state & ShiftMask) {
        show_window(controlWindow);
        update_statistics(main_image.Idata, px, py, 1);
    } else {
        show_window(magnifyWindow);
        draw_magnify(b.x, b.y, 0, 0, 1);
    }
}

void wheel(const XButtonEvent& b, int m)
{
    // The wheel does nothing during a pan or with Control held. Otherwise the caller has already
    // doubled or halved the magnification, so 4 becomes 8 or 2, and the Magnify view is redrawn
    // only when set_magnification reports a nonzero result.
    if (panning == 1 || (b.state & ControlMask)) return;
    if (set_magnification(m)) draw_magnify(-1000, -1000, 0, 0, 1);
}

// A pan step to the pointer at screen (x, y): the drawing area follows it
// while 10 pixels of the area stay in the window. The pointer's place on the
// screen, not in the area, counts: a motion the server made before the area's
// last move reached it is placed in the area where it was, and would carry the
// area on past the pointer (far on a slow link).
void pan_to(int x, int y)
{
    panning = 1;
    if (debug) trace("Called i_button2_motion_func\n");
    // The step is measured from the press and not from the previous step, so errors do not add up.
    // With the area at -40 when the pointer was pressed at screen x 500, a pointer at 530 puts the
    // area at -10.
    int ax = pan_press_area_x + x - pan_press_x, ay = pan_press_area_y + y - pan_press_y;
    // A move that breaks the limit on either axis is refused whole and the area stays where it is.
    // Nothing is lost by that, as the next motion is again measured from the press.
    if (!pan_position_allowed(ax, ay, pixmap_width, pixmap_height, image_window_width, image_window_height)) return;
    image_area_x = ax;
    image_area_y = ay;
    show_area_at(ax, ay);  // what comes into view is drawn before the area moves
    if (image_drawingArea && XtIsRealized(image_drawingArea)) XMoveWindow(display, XtWindow(image_drawingArea), ax, ay);
}

void follow_with_magnify_box(int x, int y) { move_magnify(x, y, 0, 0); }

void print_centre(int sx, int sy, int radius)
{
    int cx = 0, cy = 0;
    screen_to_pixel(sx, sy, &cx, &cy);
    std::printf("Center: %d %d Radius: %1.1f\n", cx, cy, double(rounded(radius / scale_factor)));
    std::fflush(stdout);
}

void release_button1(const XButtonEvent& b)
{
    if (circle_mode()) {
        int cx = 0, cy = 0;
        screen_to_pixel(rb_circle_x, rb_circle_y, &cx, &cy);
        // The tool's radius is in window pixels and the profile wants image pixels: a radius of 25
        // at scale 2 gives 12.5, which rounds to 12.
        double r = rounded(rb_radius / scale_factor);
        print_centre(rb_circle_x, rb_circle_y, rb_radius);
        show_window(lineWindow);
        if (rb_mode == 3) draw_radial_profile(line_sample, plotmode, cx, cy, r);
        else draw_circle_profile(line_sample, plotmode, cx, cy, r);
        // The value 2 marks a profile in the line window. It keeps contrast_from_view and the
        // release of Button 3 from drawing a histogram over it.
        plot_source = 2;
    } else if (rb_mode == 4) {
        // The release position becomes the line's end, so the profile reaches the final pointer
        // position even if the last motion event stopped short of it.
        rb_line_x1 = b.x;
        rb_line_y1 = b.y;
        int px0 = 0, py0 = 0, px1 = 0, py1 = 0;
        screen_to_pixel(rb_line_x0, rb_line_y0, &px0, &py0);
        screen_to_pixel(rb_line_x1, rb_line_y1, &px1, &py1);
        // A short drag is a click: the spot at the press pixel.
        if (distance_to(rb_line_x0, rb_line_y0, rb_line_x1, rb_line_y1) <= 5) {
            find_reflection(px0, py0);
            return;
        }
        show_window(lineWindow);
        draw_line_profile(linewidth, line_sample, plotmode, px0, py0, px1, py1);
        plot_source = 2;
    } else {
        report_warning("Bad rb_mode: %d\n", rb_mode);
    }
}

}  // namespace

void i_buttonpress_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != ButtonPress) return;
    const XButtonEvent& b = event->xbutton;
    // Set for every button, before the press is handled, so that a command finished at the press
    // can clear it again, as the angle measurement does.
    image_button_down = 1;
    int px = 0, py = 0;
    screen_to_pixel(b.x, b.y, &px, &py);
    switch (b.button) {
    case 1: press_button1(b, px, py); break;
    case 2:
        if (b.state & ShiftMask) set_beam_center(px, py);
        press_tail(b);
        break;
    case 3: press_button3(b, px, py); break;
    case 4:
    case 6: wheel(b, magnification * 2); break;
    case 5:
    case 7: wheel(b, magnification / 2); break;
    default: report_warning("Pressed Unknown button.\n");
    }
}

void i_button1_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify || ring_mode == 2) return;
    const XMotionEvent& m = event->xmotion;
    // This test comes before the Shift test, so a two-button pan goes on while Shift is held.
    // Shift with Button 1 alone belongs to the angle measurement and leaves the tool untouched.
    if (m.state & Button3Mask) {
        pan_to(m.x_root, m.y_root);  // Buttons 1 and 3 together stand for Button 2
        return;
    }
    if (m.state & ShiftMask) return;
    switch (rb_mode) {
    // In mode 0 the circle passes through the press point and its centre follows the pointer. In
    // modes 1 and 3 the centre stays at the press and only the radius follows. Each case erases
    // with the old state before changing it.
    case 0:
        erase_circle();
        rb_radius = distance_to(rb_press_x, rb_press_y, m.x, m.y);
        rb_circle_x = m.x;
        rb_circle_y = m.y;
        draw_circle();
        break;
    case 1:
    case 3:
        erase_circle();
        rb_radius = distance_to(rb_circle_x, rb_circle_y, m.x, m.y);
        draw_circle();
        break;
    case 4:
        erase_line();
        rb_line_x1 = m.x;
        rb_line_y1 = m.y;
        draw_line();
        break;
    default: report_warning("Error: value= %d\n", rb_mode);
    }
}

void i_button2_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify) return;
    pan_to(event->xmotion.x_root, event->xmotion.y_root);
}

void i_button3_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    // With Button 1 also down the drag is a pan, handled by i_button1_motion_func, so the magnify
    // box must stay where it is.
    if (!event || event->type != MotionNotify || (event->xmotion.state & Button1Mask)) return;
    if (debug) trace("Called i_button3_motion_func\n");
    follow_with_magnify_box(event->xmotion.x, event->xmotion.y);
}

void i_motion_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify || !image_loaded) return;
    const XMotionEvent& m = event->xmotion;
    int px = 0, py = 0;
    screen_to_pixel(m.x, m.y, &px, &py);
    bool both = (m.state & Button1Mask) && (m.state & Button3Mask);
    // The readout is skipped while Button 2, or Buttons 1 and 3 together, are held, since those
    // motions pan the picture.
    if (!(m.state & Button2Mask) && !both) {
        const int32_t* data = main_image.Idata;
        bool inside = data && px >= 0 && py >= 0 && px < image_nx && py < image_ny;
        // Pixels are stored row by row, so (px, py) is at py * image_nx + px. The factors are
        // widened before multiplying to keep a large image from overflowing int. Outside the
        // picture the value shown is 0.
        int value = inside ? data[size_t(py) * size_t(image_nx) + size_t(px)] : 0;
        double isigma = data ? float(cursor_isigma(data, image_nx, image_ny, px, py)) : 0.0;
        draw_pixel_readout(px, py, value, isigma, readout_resolution(px, py));
    }
    if ((m.state & ControlMask) && !(m.state & Button1Mask)) follow_with_magnify_box(m.x, m.y);
}

void i_leave_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != LeaveNotify) return;
    if (debug) trace("Called i_leave_win_func.\n");
    // A position typed halfway is dropped when the pointer leaves, so its digits do not run into
    // the next entry.
    typed_position[0] = '\0';
    clear_readout();
}

void i_buttonrelease_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != ButtonRelease) return;
    const XButtonEvent& b = event->xbutton;
    // A two-button pan ends here: the first release clears image_button_down without touching
    // panning, and the second one arrives with the flag already 0 and clears panning, which lets
    // the wheel work again.
    if (image_button_down == 0) {
        panning = 0;
        return;
    }
    image_button_down = 0;
    switch (b.button) {
    case 1: release_button1(b); break;
    case 2: panning = 0; break;
    case 3:
        flush_magnify_move();  // where the drag ended is drawn now
        if (plot_source == 1) plot_magnify_histogram();
        break;
    case 4:
    case 5:
    case 6:
    case 7: break;
    default: report_warning("Release Unknown button\n");
    }
}

namespace {

void print_key_list(bool magnify_area)
{
    report_warning("\nf - Raise File Load Window\n");
    // Over the Magnify area h and m both take the contrast from the magnified region, so only h is
    // listed there.
    if (magnify_area) {
        report_warning("h - Adjust histogram contrast\n");
    } else {
        report_warning("h - Adjust histogram contrast (Image Window)\n");
        report_warning("m - Adjust histogram contrast (Magnify Window)\n");
    }
    report_warning("p - Toggle prediction display on / off\n");
    report_warning("r - Reset orientation of 3-D display \n");
    report_warning("Arrow Keys - Adjust cursor\n");
    if (use_gl) {
        report_warning("\nFor 3-D with OpenGL:\n");
        report_warning("l - Toggle lighting on / off\n");
        report_warning("s - Toggle smoothing on / off\n");
        report_warning("w - Toggle wire mesh / surface\n");
    }
    std::fflush(stderr);
}

// Counts the visible part of the image, or the magnified region, into mesh_histogram.
void count_shown_values(bool visible_part)
{
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // When no magnified region is available, the count falls through to the visible part of the
    // image. Otherwise the region is copied into a buffer of its own and counted from (0, 0), and
    // the histogram's offset and factor are saved with it.
    if (!visible_part && magnified_region(&x0, &y0, &w, &h)) {
        std::vector<int32_t> region(size_t(w) * size_t(h));
        copy_region(main_image.Idata, image_nx, image_ny, region.data(), w, h, x0, y0);
        region_histogram(region.data(), w, h, 0, 0, w, h, mesh_histogram, 65536);
        plot_hist_offset = hist_offset;
        plot_hist_factor = hist_factor;
        return;
    }
    visible_rect r = visible_image_rect(image_xoff + image_area_x, image_yoff + image_area_y, image_window_width,
                                        image_window_height, scale_factor);
    region_histogram(main_image.Idata, image_nx, image_ny, r.x0, r.y0, r.x1, r.y1, mesh_histogram, 65536);
}

// "h" and "m": the contrast limits from what is shown.
void contrast_from_view(bool visible_part, bool sparse_rule)
{
    if (!image_loaded || !main_image.Idata) return;
    count_shown_values(visible_part);
    // A region of one single value would give limits of zero width, so they are spread by one each
    // way: 7 everywhere gives 6 and 8.
    if (region_max == region_min) {
        contrast_max = region_max + 1;
        contrast_min = region_min - 1;
    } else {
        // Only h over the image passes 0.0008. The other contrast keys pass -1.0.
        contrast_max = contrast_max_from_histogram(mesh_histogram, 65536, sparse_rule ? 0.0008 : -1.0);
        contrast_min = contrast_min_from_histogram(mesh_histogram, 65536);
    }
    if (contrast_min > contrast_max) std::swap(contrast_min, contrast_max);
    // contrast_max alone decides the format, so both fields change to exponent form together once
    // it exceeds 100000 in size.
    if (std::abs(contrast_max) <= 100000) {
        set_text_int(cmax_textField, contrast_max);
        set_text_int(cmin_textField, contrast_min);
    } else {
        set_text_exp(cmax_textField, contrast_max);
        set_text_exp(cmin_textField, contrast_min);
    }
    // The busy mark stays up through the slider and redraw work below and is removed in the last
    // line, so an early return added in between would leave it showing.
    set_busy(qelmworking_text, 1);
    set_contrast_slider(50);
    apply_contrast_slider(false);
    if (debug) trace("Calling redraw_image\n");
    redraw_image();
    // The histogram is drawn again only if the line window already holds one. A profile, marked by
    // plot_source 2, is left in place.
    if (plot_source == 0 || plot_source == 1) {
        int top = histogram_plot_top(contrast_max, hist_offset, hist_factor);
        draw_histogram(display, line_win, line_gc, line_font, current_histogram, top, -1, -1, -1000);
    }
    clear_readout();
    set_busy(qelmworking_text, 0);
}

void toggle_predictions()
{
    flip_predictions_display();
    // The button is set to the opposite of its own present state, which relies on button and
    // display having agreed before the flip.
    if (showPredtoggleButton) set_toggle_quiet(showPredtoggleButton, !XmToggleButtonGetState(showPredtoggleButton));
    clear_readout();
}

// Flips a 3-D view switch (with an image) and redraws the view.
void flip_view_switch(int& flag)
{
    // Without an image the switch keeps its value, so a key pressed too early does not show up in
    // a later view.
    if (!image_loaded) return;
    flag = !flag;
    draw_magnify(-1000, -1000, 0, 0, 1);
}

void move_circle_tool(bool magnify_area, int dx, int dy)
{
    if (magnify_area) {
        draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 4, 0);
        mag_circle_x += dx;
        mag_circle_y += dy;
        // In mode 0 the press point moves along with the centre, because a later drag measures the
        // radius between them. Press (10, 10) and centre (13, 14) give 5, and after a step right
        // (11, 10) and (14, 14) still give 5.
        if (rb_mode == 0) mag_press_x += dx, mag_press_y += dy;
        draw_circle_tool(magnify_win, magnify_gc, mag_circle_x, mag_circle_y, mag_radius, linewidth, 5, 1);
        // With no windows named, XWarpPointer moves the pointer by (dx, dy) from where it is, so
        // it keeps its offset from the circle.
        XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy);
        double cx = 0, cy = 0;
        magnify_to_pixel(mag_circle_x, mag_circle_y, &cx, &cy);
        // A magnification of 0 or less counts as 1, which keeps the division below defined.
        int m = magnification > 0 ? magnification : 1;
        std::printf("Center: %1.1f %1.1f Radius: %1.1f\n", cx, cy, double(mag_radius / m));
        std::fflush(stdout);
        return;
    }
    erase_circle();
    rb_circle_x += dx;
    rb_circle_y += dy;
    if (rb_mode == 0) rb_press_x += dx, rb_press_y += dy;
    draw_circle();
    XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy);
    print_centre(rb_circle_x, rb_circle_y, rb_radius);
}

// Steps 1 to 3 of every key: Control-U, the typed position and its Return.
void take_typed(char c)
{
    if (c == 21) typed_position[0] = '\0';
    // Characters other than digits, commas, blanks and tabs are refused by the buffer, so
    // Control-U, Return and the command letters can pass through here without entering the
    // position.
    append_typed_char(typed_position, c);
    if (c != 13) return;
    int x = -1, y = -1;
    parse_typed_position(typed_position, &x, &y);
    // The parser's result need not be checked, because a number it could not read is -1 and fails
    // this test. After "120,45" and Return, x is 120 and y is 45, and the Magnify view is drawn
    // there if the image contains that pixel. The buffer is emptied either way.
    if (x >= 0 && x < image_nx && y >= 0 && y < image_ny) {
        int sx = 0, sy = 0;
        pixel_to_screen(x, y, &sx, &sy);
        show_window(magnifyWindow);
        draw_magnify(sx, sy, 0, 0, 1);
    }
    typed_position[0] = '\0';
}

}  // namespace

void i_keypress_win_func(Widget w, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != KeyPress) return;
    char text[8] = "";
    KeySym keysym = NoSymbol;
    int count = XLookupString(&event->xkey, text, sizeof text - 1, &keysym, nullptr);
    char c = count > 0 ? text[0] : '\0';
    if (debug)
        trace("Called i_keypress_win_func, keysym=%d (\"%c\")\n", int(keysym), int(keysym & 0xff));
    // Typed text is handled before the command keys, for every key press, so Return acts on the
    // position whatever the switch does afterwards.
    take_typed(c);
    // The widget tells which area received the key. The null test keeps a Magnify area that does
    // not exist yet from matching.
    const bool magnify_area = magnify_drawingArea && w == magnify_drawingArea;
    switch (keysym) {
    case XK_question: print_key_list(magnify_area); break;
    case XK_f: show_window(fc_dialog); break;
    case XK_h: contrast_from_view(!magnify_area, !magnify_area); break;
    case XK_m: contrast_from_view(false, false); break;
    case XK_p:
    case XK_P: toggle_predictions(); break;
    case XK_l: flip_view_switch(gl_lighting); break;
    case XK_s: flip_view_switch(gl_smooth); break;
    case XK_w: flip_view_switch(gl_lines); break;
    case XK_r:
        if (!image_loaded) break;
        reset_trackball();
        gl_pan_x = gl_pan_y = 0;
        draw_magnify(-1000, -1000, 0, 0, 1);
        break;
    case XK_Left:
    case XK_Up:
    case XK_Right:
    case XK_Down: {
        int dx = keysym == XK_Left ? -1 : keysym == XK_Right ? 1 : 0;
        // Window y grows downwards, so Up is -1. In line mode the arrows move only the pointer,
        // while in the circle modes they move the circle and the pointer together.
        int dy = keysym == XK_Up ? -1 : keysym == XK_Down ? 1 : 0;
        if (circle_mode()) move_circle_tool(magnify_area, dx, dy);
        else XWarpPointer(display, None, None, 0, 0, 0, 0, dx, dy);
        break;
    }
    default: break;
    }
}

void set_beam_center(double px, double py)
{
    // The centre is stored in image pixels first, and the text fields then show it converted to
    // scan pixels or millimetres, as beam_in_pixels directs. The redisplay comes last so that it
    // draws with the new centre.
    beam_x_px = px;
    beam_y_px = py;
    if (beam_in_pixels == 1) {
        double u = 0, v = 0;
        pixel_to_scan_px(px, py, &u, &v);
        set_text_int(beam_x_textField, rounded(u));
        set_text_int(beam_y_textField, rounded(v));
    } else {
        pixel_to_scan_mm(px, py, &beam_x_mm, &beam_y_mm);
        set_text_float2(beam_x_textField, beam_x_mm);
        set_text_float2(beam_y_textField, beam_y_mm);
    }
    user_sets(header_value::beam_center);
    redisplay_main_image();
}

double readout_resolution(int px, int py)
{
    // Returns 0.0 where no resolution can be worked out: exactly at the beam centre, or without a
    // positive distance and pixel size. The negated comparisons also turn away NaN.
    if ((px == beam_x_px && py == beam_y_px) || !(detector_distance > 0) || !(pixelsize > 0)) return 0.0;
    return resolution_at(px - beam_x_px, py - beam_y_px);
}

/*
 * Turns pointer events on the Magnify area into work on the image or the mesh. A handler checks
 * the event type, then splits between the 3-D view and the flat views. A press stores a starting
 * point in shared variables, motion works from that point and redraws, and a release turns the
 * final circle or line into a profile or a spot search. The flat views therefore need press,
 * motion and release in that order, with magnify_button_down tying a release to its press.
 */
#include "ui/input/magnify_commands.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/statistics.h"
#include "display/display.h"
#include "display/readout.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/state.h"
#include "ui/image/coords.h"
#include "ui/image/magnification.h"
#include "ui/image/measure.h"
#include "ui/image/overlays.h"
#include "ui/image/rings.h"
#include "ui/image/state.h"
#include "ui/input/image_commands.h"
#include "ui/predictions/spot_actions.h"
#include "ui/support/busy_x.h"
#include "ui/views/magnify_geom.h"
#include "ui/views/magnify_moves.h"
#include "ui/views/magnify_state.h"
#include "ui/views/mesh.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

int rounded(double v) { return int(std::nearbyint(v)); }
bool in_3d() { return magnify_mode == 4; }
bool in_values() { return magnify_mode == 2; }
bool region_shown() { return mag_nx > 0 && mag_ny > 0; }
// These modes share the stored circle. In mode 0 its centre follows the pointer; in 1 and 3 it
// stays at the press.
bool circle_mode() { return rb_mode == 0 || rb_mode == 1 || rb_mode == 3; }
void clear_readout() { draw_pixel_readout(0, 0, 0, 0.0, -1.0); }

// The line tool is as thick as the profile in magnified pixels; 1 stays 1.
int tool_line_width() { return linewidth == 1 ? 1 : linewidth * magnification; }

// The trackball's pointer units: -0.5..0.5 across the area, y up (with
// OpenGL both axes turned round).
void set_trackball_point(int x, int y)
{
    // Dividing as double keeps the fraction: in an area 400 wide, x = 100 gives u = -0.25. Window
    // y grows downwards, so v changes sign when use_gl is off.
    const double u = double(x) / mag_width - 0.5, v = double(y) / mag_height - 0.5;
    trackball.curr_point[0] = use_gl ? -u : u;
    trackball.curr_point[1] = use_gl ? v : -v;
}

// Wheel in the Pixels view: the pixel under the pointer stays there.
void wheel(const XButtonEvent& b, bool in)
{
    // In the Pixels view a step during a Button 2 drag would change the scale that the drag's
    // offsets are divided by.
    if (panning == 1 || (b.state & ControlMask)) return;
    // Taken before set_magnification, because wheel_box_position needs the old view as well as the
    // new magnification to place the box.
    const magnify_view before = current_magnify_view();
    if (!set_magnification(in ? magnification * 2 : magnification / 2)) return;
    if (in_3d()) {
        draw_magnify(-1000, -1000, 0, 0, 1);  // about the centre
        return;
    }
    double fx = 0, fy = 0;
    wheel_box_position(before, magnification, b.x, b.y, scale_factor, image_xoff, image_yoff, &fx, &fy);
    draw_magnify_at(fx, fy, 1);
}

void press_3d(const XButtonEvent& b)
{
    switch (b.button) {
    case 1:
        set_trackball_point(b.x, b.y);
        begin_trackball_drag(trackball);
        break;
    case 2: mag_pan_x = b.x, mag_pan_y = b.y; break;
    case 3:
        mag_zoom_y = b.y;
        if (b.state & ShiftMask) show_window(controlWindow);
        break;
    case 4:
    case 6: wheel(b, true); break;
    case 5:
    case 7: wheel(b, false); break;
    default: report_warning("Pressed Unknown button...\n");
    }
}

// The cases have a rank: ring mode 2 takes the press even with Shift held, Shift comes next, and
// only then does rb_mode choose a tool.
void press_button1(const XButtonEvent& b)
{
    if (in_values()) return;
    double px = 0, py = 0;
    magnify_to_pixel(b.x, b.y, &px, &py);
    if (ring_mode == 2) {
        ring_point_x = px, ring_point_y = py;
        redisplay_main_image();
        draw_rings();
        if (image_in_pixmap == 1 && image_win) XClearWindow(display, image_win);
        pan_press_x = b.x, pan_press_y = b.y;
        clear_readout();
    } else if (b.state & ShiftMask) {
        measure_angles(px, py);
    } else if (circle_mode()) {
        draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 4, 0);
        draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 3, 0);
        // Radius 0 makes a press without motion count as a click in release_circle. Press point
        // and centre start equal, but both are kept because mode 0 later moves the centre.
        mag_press_x = mag_circle_x = b.x;
        mag_press_y = mag_circle_y = b.y;
        mag_radius = 0;
    } else if (rb_mode == 4) {
        draw_line_tool(magnify_win, magnify_gc, 0, 0, 0, 0, tool_line_width(), 0, 4);
        mag_line_x0 = mag_line_x1 = b.x;
        mag_line_y0 = mag_line_y1 = b.y;
    } else {
        report_warning("Error: rb_mode=%d\n", rb_mode);
    }
}

void press_other(const XButtonEvent& b)
{
    // The release handler acts only while this is 1, so a release whose press was not handled here
    // does nothing.
    magnify_button_down = 1;
    double px = 0, py = 0;
    switch (b.button) {
    case 1: press_button1(b); break;
    case 2:
        if (b.state & ShiftMask) {
            magnify_to_pixel(b.x, b.y, &px, &py);
            set_beam_center(px, py);
        }
        mag_pan_x = b.x, mag_pan_y = b.y;
        break;
    case 3:
        magnify_to_pixel(b.x, b.y, &px, &py);
        if (b.state & ShiftMask) show_window(controlWindow);
        // Adding 0.5 before the cut picks the nearest pixel: 10.6 becomes 11. Shift at the press
        // passes 1 as the last argument; the drag passes 0.
        update_statistics(main_image.Idata, int(px + 0.5), int(py + 0.5), (b.state & ShiftMask) ? 1 : 0);
        break;
    case 4:
    case 6: wheel(b, true); break;
    case 5:
    case 7: wheel(b, false); break;
    default: report_warning("Pressed Unknown button....\n");
    }
}

int distance_to(int x0, int y0, int x1, int y1) { return int(std::hypot(double(x1 - x0), double(y1 - y0)) + 0.5); }

void draw_tool_circle() { draw_circle_tool(magnify_win, magnify_gc, mag_circle_x, mag_circle_y, mag_radius, linewidth, 5, 1); }

void release_circle()
{
    double cx = 0, cy = 0;
    magnify_to_pixel(mag_circle_x, mag_circle_y, &cx, &cy);
    const int m = magnification > 0 ? magnification : 1;
    if (mag_radius < 5) {  // a click: the spot there
        find_reflection(int(cx), int(cy));
    } else {
        // The tool's radius is in window pixels and the profile takes image pixels, rounded: 30 at
        // magnification 8 gives (30 + 4) / 8 = 4.
        const int r = (mag_radius + m / 2) / m;
        show_window(lineWindow);
        if (rb_mode == 3) draw_radial_profile(line_sample, plotmode, cx, cy, r);
        else draw_circle_profile(line_sample, plotmode, cx, cy, r);
        plot_source = 3;
    }
    std::printf("Center: %1.1f %1.1f Radius: %d\n", cx, cy, mag_radius / m);
    std::fflush(stdout);
}

void release_line()
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    magnify_to_pixel(mag_line_x0, mag_line_y0, &x0, &y0);
    magnify_to_pixel(mag_line_x1, mag_line_y1, &x1, &y1);
    // A length of exactly 5 is still a click here, while release_circle takes only a radius below
    // 5 as one.
    if (distance_to(mag_line_x0, mag_line_y0, mag_line_x1, mag_line_y1) <= 5) {
        find_reflection(int(x0), int(y0));
        return;
    }
    show_window(lineWindow);
    draw_line_profile(linewidth, line_sample, plotmode, x0, y0, x1, y1);
    plot_source = 3;
}

}  // namespace

void m_buttonpress_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != ButtonPress) return;
    if (in_3d()) press_3d(event->xbutton);
    else press_other(event->xbutton);
}

void m_button1_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify) return;
    const XMotionEvent& m = event->xmotion;
    if (in_3d()) {
        if ((m.state & ShiftMask) || !region_shown()) return;
        set_trackball_point(m.x, m.y);
        update_trackball(trackball);
        double rot[16];
        get_trackball_matrix(trackball, rot);
        // Copies the upper left 3 by 3 part of the 4 by 4 matrix: for i = 1, j = 2, rot[6] goes to
        // mesh_rot[5].
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) mesh_rot[3 * i + j] = rot[4 * i + j];
        draw_mesh();
        return;
    }
    if (in_values() || ring_mode == 2 || (m.state & ShiftMask)) return;
    if (rb_mode == 4) {
        draw_line_tool(magnify_win, magnify_gc, 0, 0, 0, 0, tool_line_width(), 0, 4);
        mag_line_x1 = m.x, mag_line_y1 = m.y;
        draw_line_tool(magnify_win, magnify_gc, mag_line_x0, mag_line_y0, mag_line_x1, mag_line_y1, tool_line_width(),
                       1, 5);
    } else if (rb_mode == 0) {
        draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 4, 0);
        // The distance runs back to the press, so the circle passes through it: press (100, 100)
        // and pointer (103, 104) give centre (103, 104) and radius 5.
        mag_radius = distance_to(mag_press_x, mag_press_y, m.x, m.y);
        mag_circle_x = m.x, mag_circle_y = m.y;
        draw_tool_circle();
    } else if (rb_mode == 1 || rb_mode == 3) {
        draw_circle_tool(magnify_win, magnify_gc, 0, 0, 0, linewidth, 4, 0);
        mag_radius = distance_to(mag_circle_x, mag_circle_y, m.x, m.y);
        draw_tool_circle();
    }
}

void m_button2_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify) return;
    const XMotionEvent& m = event->xmotion;
    // Makes wheel ignore steps until a release sets it back to 0.
    panning = 1;
    if (in_3d()) {
        if (!region_shown()) return;
        gl_pan_x += mag_pan_x - m.x;
        gl_pan_y += mag_pan_y - m.y;
        // The start moves on with each event because the offsets add up; otherwise earlier motion
        // would be counted again. With Shift they add up without a redraw.
        mag_pan_x = m.x, mag_pan_y = m.y;
        if (!(m.state & ShiftMask)) draw_mesh();
        return;
    }
    const double k = in_values() ? mag_cell_width : magnification;
    if (!(k > 0)) return;
    // The start is not moved here, so the offset is measured from the stored point: from x = 200
    // to 168 at magnification 8 it is 4 pixels.
    move_magnify(-3000, -3000, rounded((mag_pan_x - m.x) / k), rounded((mag_pan_y - m.y) / k));
}

void m_button3_motion_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify) return;
    const XMotionEvent& m = event->xmotion;
    if (debug) trace("Called m_button3_motion_func\n");
    if (in_3d()) {
        if (!region_shown()) return;
        (m.state & ControlMask ? gl_zoom : gl_zscale) += mag_zoom_y - m.y;
        // Control picks gl_zoom, otherwise gl_zscale changes. Upward motion adds: y from 120 to
        // 110 adds 10, and moving the start lets the next event add only its own step.
        mag_zoom_y = m.y;
        draw_mesh();
        return;
    }
    double px = 0, py = 0;
    magnify_to_pixel(m.x, m.y, &px, &py);
    update_statistics(main_image.Idata, int(px + 0.5), int(py + 0.5), 0);
}

void m_motion_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != MotionNotify || !image_loaded || in_values() || in_3d()) return;
    const XMotionEvent& m = event->xmotion;
    if (m.state & Button2Mask) return;
    double fx = 0, fy = 0;
    magnify_to_pixel(m.x, m.y, &fx, &fy);
    const int px = rounded(fx), py = rounded(fy);
    const int32_t* data = main_image.Idata;
    const bool inside = data && px >= 0 && py >= 0 && px < image_nx && py < image_ny;
    // Rows follow one another: pixel (5, 2) of an image 100 wide is element 205. The size_t casts
    // keep the product from overflowing int, and a pixel outside the image reads as 0.
    const int value = inside ? data[size_t(py) * size_t(image_nx) + size_t(px)] : 0;
    const double isigma = inside ? float(spot_isigma(data, image_nx, image_ny, px, py, 1)) : 0.0;
    draw_pixel_readout(px, py, value, isigma, readout_resolution(px, py));
}

void m_enter_win_func(Widget, XtPointer, XEvent*, Boolean*) {}

void m_leave_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != LeaveNotify || in_3d()) return;
    clear_readout();
}

void m_buttonrelease_win_func(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (!event || event->type != ButtonRelease) return;
    const XButtonEvent& b = event->xbutton;
    // Cleared before any early return, so that the wheel works again whichever view is shown.
    panning = 0;
    if (in_3d()) {
        set_trackball_point(b.x, b.y);
        end_trackball_drag(trackball);
        return;
    }
    if (magnify_button_down != 1) return;
    magnify_button_down = 0;
    switch (b.button) {
    case 1:
        // Shift held at the release drops the tool's result: no profile and no spot search.
        if (in_values() || (b.state & ShiftMask)) break;
        if (circle_mode()) release_circle();
        else if (rb_mode == 4) release_line();
        else report_warning("Bad rb_mode: %d\n", rb_mode);
        break;
    case 2: draw_magnify(-4000, -4000, 0, 0, 1); break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: break;
    default: report_warning("Released Unknown button: %d\n", int(b.button));
    }
}

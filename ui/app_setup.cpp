/*
 * Brings the display program from a set of created widgets to windows that are ready to draw, once
 * the options have been read. init_app() drives the steps in a fixed order: options go into the
 * widgets, the windows are realised and measured, and then handlers, colours, graphics contexts,
 * the Magnify buffer, fonts and glyph tables are set up. The steps share no arguments; each leaves
 * its results in the program's global state (window ids, sizes, fonts, pixmaps), where the next
 * ones read them, so moving a step can hand a later one a zero id or a null font. Steps that can
 * fail return a non-zero status, which init_app() passes straight back without running the rest.
 * Dialogs and areas that do not exist are mostly skipped by null checks, but the image drawing
 * area must already exist and be realised.
 */
#include "ui/app_setup.h"

#include <X11/IntrinsicP.h>  // XtResizeWidget
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/messages.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/socket_settings.h"
#include "core/window_start.h"
#include "display/colors_x.h"
#include "display/cursors.h"
#include "display/display.h"
#include "display/fonts.h"
#include "display/glyphs.h"
#include "display/ramps.h"
#include "display/state.h"
#include "display/xstate.h"
#include "peaks/circle_tables.h"
#include "remote/port.h"
#include "ui/background/state.h"
#include "ui/control/control_window.h"
#include "ui/control/state.h"
#include "ui/help/state.h"
#include "ui/image/area_handlers.h"
#include "ui/image/coords.h"
#include "ui/image/image_window_x.h"
#include "ui/input/image_commands.h"
#include "ui/input/magnify_commands.h"
#include "ui/load/load_window.h"
#include "ui/load/state.h"
#include "ui/predictions/state.h"
#include "ui/properties/properties.h"
#include "ui/properties/state.h"
#include "ui/remote/socket_server.h"
#include "ui/save/state.h"
#include "ui/settings/geometry.h"
#include "ui/settings/leave.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/views/gl_view.h"
#include "ui/views/line_handlers.h"
#include "ui/views/magnify_moves.h"
#include "ui/views/magnify_resize.h"
#include "ui/views/magnify_window.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {
// A null widget is ignored, so callers need not know which dialogs were built.
void set_sensitive(Widget w, bool on)
{
    if (w) XtSetSensitive(w, on ? True : False);
}

// Either pointer may be null when that side is not wanted. With a null widget nothing is written,
// so the caller's variables keep the values they had.
void widget_size(Widget w, int* width, int* height)
{
    if (!w) return;
    // Xt writes these resources as Dimension, which is narrower than int, so they are fetched into
    // Dimension variables and widened afterwards; passing the int pointers straight to
    // XtVaGetValues would fill only part of each.
    Dimension wd = 0, ht = 0;
    XtVaGetValues(w, XtNwidth, &wd, XtNheight, &ht, nullptr);
    if (width) *width = wd;
    if (height) *height = ht;
}

// An unrealised widget has no window yet, so it gives 0 just as a null one does. Callers use 0 to
// mean "skip this window".
Window window_of(Widget w) { return w && XtIsRealized(w) ? XtWindow(w) : 0; }

// Realises the shell of a dialog's top widget, so that its windows exist.
void realize_window(Widget top)
{
    if (!top || XtIsRealized(top)) return;
    if (Widget shell = find_shell(top)) XtRealizeWidget(shell);
}

// Widget states and field values from the options.
void widgets_from_settings()
{
    plot_readout_on = 1;
    if (autoload) set_sensitive(fileLoadButton, false);
    set_toggle_quiet(weakdatatoggleButton, weak_data);
    set_toggle_quiet(allslabstoggleButton, increment_slabs);
    // slab_widgets_hidden makes this a one-time step: once the slab controls are unmanaged, a
    // further call leaves them alone. In standalone mode they stay as they are.
    if (!slab_widgets_hidden && !standalone_mode) {
        for (Widget w : {allslabstoggleButton, Slab_label, fcslab_textField, Thick_label, slabs_textField,
                         slab_Up_arrowButton, slab_Down_arrowButton})
            if (w) XtUnmanageChild(w);
        slab_widgets_hidden = 1;
    }
    set_toggle_quiet(smallspotstoggleButton, smooth_mode == 100);
    set_toggle_quiet(showunftoggleButton, show_unf);
    show_underload_field(unf_value);
    show_overload_field(ovf_value);
    set_text_float2(textField_dps_isigma, 5.0);
    set_text_int(textField_dps_nspots, 300);
    set_text_int(textField_dps_minspacing, 6);
    set_text_int(cmass_box_x, 11);
    set_text_int(cmass_box_y, 11);
    set_text_string(bgfract_textField, "100.0");  // the fraction, "%1.1f"
    // getcwd() allocates this buffer itself, so it is released with free() once both directory
    // fields are set. If it fails, the fields are set empty and free() of the null pointer does
    // nothing.
    char* cwd = getcwd(nullptr, 0);  // the whole path, however long
    if (!cwd) report_warning("%s: %s\n", "pwd", std::strerror(errno));
    set_text_string(bgdir_textField, cwd ? cwd : "");
    set_text_string(savedir_textField, cwd ? cwd : "");
    std::free(cwd);
    set_text_string(savefile_textField, "file.ps");
    set_sensitive(bgfile_bulletinBoard, false);
    set_sensitive(bgfile_label, false);
}

// Raw data must come with its size. 0, or 1 after saying so: a run that
// cannot show its image has failed.
int check_raw_size()
{
    if (!raw_size_missing()) return 0;
    report_warning("Raw data needs to specify width (-nx) & height (-ny).\n");
    return 1;
}

}  // namespace

// Any one of the force flags marks the data as raw, and either dimension left at 0 counts as
// missing: force_ushort with image_nx 2048 and image_ny 0 gives true. Without a force flag the
// result is false whatever the dimensions.
bool raw_size_missing()
{
    bool raw = force_long || force_int || force_ushort || force_uchar || force_short || force_char || force_uint ||
               force_float || force_double;
    return raw && (image_ny == 0 || image_nx == 0);
}

namespace {

// Backing store, window sizes and windows.
void measure_windows()
{
    Screen* screen = XtScreen(image_drawingArea);
    screen_number = XScreenNumberOfScreen(screen);
    // Used only if the screen offers backing store in some form (when mapped or always) and the
    // option has not refused it.
    backing_store = DoesBackingStore(screen) != NotUseful && !no_backing_store;
    if (debug) trace("backing_store=%d\n", backing_store);
    widget_size(color_drawingArea, nullptr, &color_height);
    widget_size(imageWindow, &image_window_width, &image_window_height);
    // Taken without a check, unlike the other windows below: the image drawing area has to be
    // realised before this runs.
    image_win = XtWindow(image_drawingArea);
    realize_window(lineWindow);
    // Like the Magnify board, the Line board is managed only when first shown.
    if (lineWindow && !XtIsRealized(lineWindow)) XtRealizeWidget(lineWindow);
    // Measured after realising, since a widget's size is settled only then.
    widget_size(lineWindow, &line_win_width, &line_win_height);
    // The fonts table must be loaded by now. A missing entry is only reported here and leaves
    // line_font null; it does not stop the start.
    line_font = fonts[8];
    if (!line_font)
        report_warning("Can not open font: \"%s\".\n",
                     "-*-lucidatypewriter-medium-r-*-*-*-120-75-75-*-*-iso8859-1");
    realize_window(magnifyWindow);
    // The board is managed only when first shown; its drawing area needs its window now.
    if (magnifyWindow && !XtIsRealized(magnifyWindow)) XtRealizeWidget(magnifyWindow);
    widget_size(magnifyWindow, &mag_width, &mag_height);
    // These ids are read only after the Line and Magnify windows are realised above; earlier they
    // would come back as 0, and later steps would skip those windows.
    magnify_win = window_of(magnify_drawingArea);
    line_win = window_of(line_drawingArea);
    color_window = window_of(color_drawingArea);
    // A magnification of 0 or less is treated as 1, so the region is worked out with a positive
    // factor.
    int m = magnification > 0 ? magnification : 1;
    mag_region_w = magnify_region_cells(mag_width, m);
    mag_region_h = magnify_region_cells(mag_height, m);
}

// One handler to install. The widget is held by the address of its global variable and read when
// the row is installed, so a null there means the widget was not built and the row is skipped.
struct handler_row {
    Widget* widget;
    EventMask mask;
    XtEventHandler handler;
};

// The event handlers of the drawing areas and windows that exist.
void install_handlers()
{
    // Xt calls each handler whose mask matches the event, so several rows can act on one event.
    // Dragging with button 1 on the image area matches both Button1MotionMask and
    // PointerMotionMask, and runs i_button1_motion_func as well as i_motion_win_func.
    const handler_row rows[] = {
        {&imageWindow, StructureNotifyMask, imageWindow_resizeCallback},
        {&image_drawingArea, ExposureMask, i_expose_func},
        {&image_shell, StructureNotifyMask, imageShell_mapCallback},
        {&image_drawingArea, ButtonPressMask, i_buttonpress_win_func},
        {&image_drawingArea, ButtonReleaseMask, i_buttonrelease_win_func},
        {&image_drawingArea, Button1MotionMask, i_button1_motion_func},
        {&image_drawingArea, Button2MotionMask, i_button2_motion_func},
        {&image_drawingArea, Button3MotionMask, i_button3_motion_func},
        {&image_drawingArea, PointerMotionMask, i_motion_win_func},
        {&image_drawingArea, LeaveWindowMask, i_leave_win_func},
        {&propertyWindow, LeaveWindowMask, p_leave_win_func},
        {&image_drawingArea, KeyPressMask, i_keypress_win_func},
        {&magnify_drawingArea, KeyPressMask, i_keypress_win_func},
        {&line_drawingArea, ButtonPressMask, l_buttonpress_win_func},
        {&line_drawingArea, ButtonReleaseMask, l_buttonrelease_win_func},
        {&line_drawingArea, Button1MotionMask, l_button1_motion_func},
        {&line_drawingArea, Button2MotionMask, l_button2_motion_func},
        {&line_drawingArea, Button3MotionMask, l_button3_motion_func},
        {&line_drawingArea, PointerMotionMask, l_motion_win_func},
        {&line_drawingArea, KeyPressMask, l_keypress_win_func},
        {&lineWindow, StructureNotifyMask, lineWindow_resizeCallback},
        {&color_drawingArea, ButtonPressMask, c_buttonpress_win_func},
        {&color_drawingArea, ButtonReleaseMask, c_buttonrelease_win_func},
        {&color_drawingArea, Button1MotionMask, c_button1_motion_func},
        {&color_drawingArea, Button2MotionMask, c_button2_motion_func},
        {&color_drawingArea, Button3MotionMask, c_button3_motion_func},
        {&settingWindow, LeaveWindowMask, s_leave_win_func},
        {&magnify_drawingArea, ExposureMask, m_expose_func},
        {&magnify_drawingArea, ButtonPressMask, m_buttonpress_win_func},
        {&magnify_drawingArea, ButtonReleaseMask, m_buttonrelease_win_func},
        {&magnify_drawingArea, Button1MotionMask, m_button1_motion_func},
        {&magnify_drawingArea, Button2MotionMask, m_button2_motion_func},
        {&magnify_drawingArea, Button3MotionMask, m_button3_motion_func},
        {&magnify_drawingArea, PointerMotionMask, m_motion_win_func},
        {&magnify_drawingArea, EnterWindowMask, m_enter_win_func},
        {&magnify_drawingArea, LeaveWindowMask, m_leave_win_func},
        {&magnifyWindow, StructureNotifyMask, magnifyWindow_resizeCallback},
        {&magnify_drawingArea, PropertyChangeMask, magnify_move_taken},
    };
    for (const handler_row& r : rows)
        if (*r.widget) XtAddEventHandler(*r.widget, r.mask, False, r.handler, nullptr);
}

// A private colormap goes to every window's shell.
void give_shells_the_colormap()
{
    if (!private_colormap) return;
    // The window manager installs the colormap of the top-level window, so it is set on the parent
    // shell, not on the widget itself.
    for (Widget w : {imageWindow, statWindow, predWindow, infoWindow, saveWindow, backgroundWindow, magnifyWindow,
                     controlWindow, lineWindow, propertyWindow, settingWindow, fc_dialog, qelm_helpDialog})
        if (w && XtParent(w)) XtVaSetValues(XtParent(w), XtNcolormap, colormap, nullptr);
}

// Colour cells, window backgrounds and the first colour table. 0, or -1
// after saying so when no cell can be had.
int set_up_colours()
{
    // The count asked for is replaced by the count returned, and the loops and colour tables that
    // follow use the new value.
    ncolors = init_colormap(colormap, ncolors, color_pixels);
    if (ncolors == 0) {
        report_warning("Error: ncolors = %d\n", ncolors);
        return -1;
    }
    if (debug) trace("Initialized %d entries in colormap.", ncolors);
    // With image_in_pixmap set, the image window is replaced by 0 and skipped: a plain background
    // pixel would override a background pixmap on that window.
    for (Window w : {magnify_win, line_win, image_in_pixmap ? Window(0) : image_win, window_of(imageWindow)})
        if (w) XSetWindowBackground(display, w, white_pixel);
    // The stretch table starts as the identity, so entry i stands for colour i until the contrast
    // is changed.
    for (int i = 0; i < ncolors; i++) colorstretch[i] = i;
    init_colors(color_table, ncolors, color_pixels, colorflag, float(contrast_alpha), float(colormap_power));
    return 0;
}

// The Magnify window's pixmap and picture buffer. 0, or -1 after saying so
// when memory runs out.
int set_up_magnify_buffer()
{
    // Any earlier pixmap is freed first, so running the step again does not leak one on the
    // server. Without a usable Magnify window the id stays 0.
    if (magnify_pixmap) XFreePixmap(display, magnify_pixmap);
    magnify_pixmap = 0;
    if (magnify_win && mag_width > 0 && mag_height > 0) {
        magnify_pixmap =
            XCreatePixmap(display, magnify_win, unsigned(mag_width), unsigned(mag_height), unsigned(depth));
        XSetWindowAttributes a = {};
        // The server repaints exposed parts of the window from this background pixmap, so backing
        // store is turned off. Only the two fields named in the mask below are read from the
        // structure.
        a.background_pixmap = magnify_pixmap;
        a.backing_store = NotUseful;
        XChangeWindowAttributes(display, magnify_win, CWBackPixmap | CWBackingStore, &a);
        // Needs magnify_gc, which init_app() makes just before this step whenever magnify_win
        // exists.
        XSetTile(display, magnify_gc, magnify_pixmap);
        // Resized directly, as the board's resize handler does: the first frame
        // (OpenGL's included) is drawn into a window of the size it is drawn for.
        Dimension border = 0;
        // XtResizeWidget sets the border width along with the size, so the present one is read and
        // handed back unchanged.
        XtVaGetValues(magnify_drawingArea, XtNborderWidth, &border, nullptr);
        XtResizeWidget(magnify_drawingArea, Dimension(mag_width), Dimension(mag_height), border);
    }
    try {
        // The buffer is sized in bytes, while mag_buffer_area counts pixels: 400 by 300 at 4 bytes
        // per pixel gives 480000 bytes and an area of 120000. The casts make the products size_t,
        // and the area is updated only once the allocation has succeeded.
        mag_buffer.assign(size_t(mag_width) * size_t(mag_height) * size_t(bytes_per_pixel), 0);
        mag_buffer_area = size_t(mag_width) * size_t(mag_height);
    } catch (const std::bad_alloc&) {
        // The Magnify window cannot draw without it, and later steps set up what it draws with.
        report_warning("qelm: magnify: Not enough memory...\n");
        return -1;
    }
    magnify_drawable = magnify_pixmap;
    magnify_pixmap_overdrawn();
    return 0;
}

// Returns the table's font, or null after a warning. The name serves only the message; nothing is
// loaded here, so callers must accept null or supply a substitute.
XFontStruct* font_or_report(int index, const char* name)
{
    if (!fonts[index]) report_warning("Can not open font: \"%s\".\n", name);
    return fonts[index];
}

// The fonts of the image and Magnify windows. 0, or -1 after saying so when
// the Magnify font or a font named on the command line (nor "fixed") loads.
int set_up_fonts()
{
    // This font is required because it stands in below for a missing value font and a missing
    // default image font.
    magnify_font = fonts[9];
    if (!magnify_font) {
        report_warning("Error: Can not open font: \"%s\".\n", "*courier-medium-r-*-20-*");
        return -1;
    }
    mag_font_ascent = magnify_font->ascent;
    mag_font_width = magnify_font->max_bounds.width;
    // Without a Magnify window there is no magnify_gc, but the font is still needed for its
    // measurements and as the substitute.
    if (magnify_gc) XSetFont(display, magnify_gc, magnify_font->fid);
    mag_value_font = font_or_report(10, "*courier-bold-r-*-20-*");
    if (!mag_value_font) mag_value_font = magnify_font;
    // A font named by option must load, or the start fails. With no name given, fonts[5] is used,
    // and if that is missing the Magnify font takes its place, so image_font is never null after a
    // successful return.
    image_font = image_font_name[0] ? load_option_font(image_font_name) : fonts[5];
    if (!image_font && image_font_name[0]) return -1;
    if (!image_font) {
        report_warning("Can not open font: \"%s\".\n", image_font_name);
        image_font = magnify_font;
    }
    // With no ring font named, ring_font stays null without a warning, and set_up_glyphs() then
    // makes no ring glyphs.
    ring_font = ring_font_name[0] ? load_option_font(ring_font_name) : nullptr;
    if (!ring_font && ring_font_name[0]) return -1;
    const char* bold140 = "-*-lucidatypewriter-bold-r-*-*-*-140-75-75-*-*-iso8859-1";
    mag_font_medium100 = font_or_report(7, "-*-lucidatypewriter-medium-r-*-*-*-100-75-75-*-*-iso8859-1");
    mag_font_medium80 = font_or_report(6, "-*-lucidatypewriter-medium-r-*-*-*-80-75-75-*-*-iso8859-1");
    mag_font_bold120 = font_or_report(3, "-*-lucidatypewriter-bold-r-*-*-*-120-75-75-*-*-iso8859-1");
    mag_font_bold140 = font_or_report(11, bold140);
    font_or_report(4, bold140);
    return 0;
}

// The glyph tables of on-image text, made on the Magnify window when
// it exists (any window of the screen will do). 0, or -1 when one fails.
int set_up_glyphs()
{
    // Runs after set_up_fonts(), which guarantees image_font. The other fonts may be null, and
    // their tables are then left out without counting as a failure.
    Drawable on = magnify_win ? magnify_win : image_win;
    if (make_glyph_pixmaps(display, on, "A0123456789-:MmPixelsI.,[]", image_glyphs, image_font) < 0) return -1;
    if (mag_font_bold120 && make_glyph_pixmaps(display, on, "A0123456789-.", mag_glyphs_bold120, mag_font_bold120) < 0)
        return -1;
    if (mag_font_bold140 && make_glyph_pixmaps(display, on, "0123456789-", mag_glyphs_bold140, mag_font_bold140) < 0)
        return -1;
    if (ring_font && make_glyph_pixmaps(display, image_win, "A0123456789-.", ring_glyphs, ring_font) < 0) return -1;
    return 0;
}

// The socket server when asked for.
void start_socket_server()
{
    if (!socket_flag) return;
    std::string warning;
    // The settled port is stored back in socket_port, so the rest of the program sees the number
    // the server was started with.
    socket_port = settle_socket_port(socket_port, std::getenv("QELM_DISPLAY_PORT"), &warning);
    if (!warning.empty()) report_warning("%s\n", warning.c_str());
    init_display_socket(socket_port, imageWindow);
}

// Geometry fixed on the command line, shown with its Fix toggle on.
void show_fixed_geometry()
{
    if (fix_distance) {
        set_toggle_quiet(fixsettingstoggleButton1, 1);
        set_text_number(distance_textField, detector_distance);
    }
    if (fix_beam_center) {
        set_toggle_quiet(fixsettingstoggleButton4, 1);
        // -1000 means a coordinate was not given, and both are needed. With 512 and 500 the centre
        // becomes that pixel position; with 512 and -1000 only the Fix toggle goes on and the
        // centre stays as it was.
        if (cmdline_beam_x != -1000 && cmdline_beam_y != -1000) {
            beam_x_px = cmdline_beam_x;
            beam_y_px = cmdline_beam_y;
            // The unit toggles and beam_in_pixels are switched together, before the fields are
            // shown, so that the fields read in the unit the values were given in.
            set_toggle_quiet(toggle_beam_center_mm, 0);
            set_toggle_quiet(toggle_beam_center_pixels, 1);
            beam_in_pixels = 1;
            beam_x_mm = beam_y_mm = -9999;
            show_beam_center_fields();  // in the fields' own unit
        }
    }
    if (fix_wavelength) {
        set_toggle_quiet(fixsettingstoggleButton3, 1);
        set_text_number(wavelength_textField, xray_wavelength);
    }
    if (fix_pixelsize) {
        set_toggle_quiet(fixsettingstoggleButton2, 1);
        set_text_number(pixelsize_textField, pixelsize);
    }
    if (fix_twotheta) {
        set_toggle_quiet(fixsettingstoggleButton5, 1);
        set_text_number(theta_textField, detector_twotheta);
    }
}
}  // namespace

// Returns 0 when all is ready, 1 when raw data lacks its size, and -1 when colours, memory, a
// required font or a glyph table cannot be had. On failure, what was already set up is left in
// place, so the caller is expected to treat a non-zero result as the end of the start.
int init_app()
{
    widgets_from_settings();
    if (int status = check_raw_size()) return status;
    init_load_window();
    if (debug) trace("X Max Request Size = %d\n", int(XMaxRequestSize(display)));
    // Must precede the steps below, which use the window ids and sizes it records.
    measure_windows();
    create_cursors();
    if (image_pixmap) XFreePixmap(display, image_pixmap);
    image_pixmap = 0;
    install_handlers();
    give_shells_the_colormap();
    if (int status = set_up_colours()) return status;
    // The scheme chosen by "-colors" shows its own overload and underload colours from the start.
    apply_scheme_highlight();
    image_gc = make_dashed_gc(display, image_win);
    // Cells of a read-only colormap cannot be changed, so new colours show only when the image is
    // drawn again with other pixel values. With writable cells, storing the table recolours what
    // is already on the screen.
    if (readonly_colormap) {
        redraw_image();
    } else {
        if (debug) trace("XStoreColors20\n");
        store_color_table();
    }
    set_contrast_slider(oldcontrast ? 95 : 50);
    apply_contrast_slider(false);
    line_gc = make_solid_gc(display, image_win);
    // Made before the Magnify buffer and the fonts are set up, since those steps put a tile and a
    // font into this context.
    if (magnify_win) magnify_gc = make_dashed_gc(display, magnify_win);
    if (int status = set_up_magnify_buffer()) return status;
    if (int status = set_up_fonts()) return status;
    if (int status = set_up_glyphs()) return status;
    // These starting values go in before show_fixed_geometry(), which overwrites them when the
    // wavelength or two-theta was fixed on the command line. In the other order the fixed values
    // would vanish from the fields.
    set_text_float4(wavelength_textField, 1.5418);
    set_text_int(theta_textField, 0);
    init_circle_tables();
    start_socket_server();
    init_gl();
    reset_trackball();
    if (show_predictions_window) show_window(predWindow);
    show_fixed_geometry();
    // The two toggles and twotheta_axis describe one choice and must agree: the vertical toggle on
    // goes with axis 1.
    set_toggle_quiet(twotheta_horiz_toggleButton, 0);
    set_toggle_quiet(twotheta_vert_toggleButton, 1);
    twotheta_axis = 1;
    plot_drag_y0 = -9999;
    return 0;
}

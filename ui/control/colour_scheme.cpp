// The colour scheme radio box and the Invert toggle.
#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstdio>

#include "core/display_settings.h"
#include "core/messages.h"
#include "core/run_modes.h"
#include "display/colors.h"
#include "display/colors_x.h"
#include "display/display.h"
#include "display/ramps.h"
#include "display/readout.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/build.h"
#include "ui/control/control_window.h"
#include "ui/control/state.h"
#include "ui/views/views.h"

namespace {

// Overloads are shown in the highlight cell; each scheme has its own
// highlight colour and an underload colour that differs from it.
struct scheme_colours {
    uint16_t red, green, blue;  // highlight colour
    unsigned long* underload;   // fixed pixel of underloaded values where no cell of their own is had
    uint16_t under[3];          // underload colour stored into that cell
    const char* tag;            // "-debug" tag before the highlight is stored
};

bool scheme_of(long code, scheme_colours* s)
{
    switch (code) {
    case 0: *s = {0, 0, 65535, &green_pixel, {0, 65535, 0}, "XStoreColors2\n"}; return true;
    case 1: *s = {65535, 65535, 0, &red_pixel, {65535, 0, 0}, "XStoreColors4\n"}; return true;
    // yellow_pixel is the highlight cell itself on writable colormaps, green under Rainbow.
    case 2: *s = {0, 65535, 0, &yellow_pixel, {65535, 65535, 0}, "XStoreColors3\n"}; return true;
    default: return false;
    }
}

// On writable colormaps underloads get a cell of their own, so that a scheme
// change recolours them without a re-map; false when none could be had.
bool have_underload_cell()
{
    if (readonly_colormap || !display) return false;
    if (underload_cell_state == 0)
        underload_cell_state = XAllocColorCells(display, colormap, False, nullptr, 0, &underload_cell, 1) ? 1 : -1;
    return underload_cell_state == 1;
}

void reset_stretch()
{
    for (int i = 0; i < ncolors && i < max_colors; i++) colorstretch[i] = i;
}

void rebuild_table() { init_colors(color_table, ncolors, color_pixels, colorflag, float(contrast_alpha), float(colormap_power)); }

Window image_window_of() { return imageWindow && XtIsRealized(imageWindow) ? XtWindow(imageWindow) : 0; }

// A scheme or inversion change redraws the picture under the pointer
// readout: the readout goes first, or its next draw would change only the
// characters it remembers as changed and leave the rest wiped.
void erase_readout() { draw_pixel_readout(0, 0, 0, 0.0, -1.0); }

}  // namespace

void apply_scheme_highlight()
{
    scheme_colours s;
    if (!scheme_of(colorflag, &s)) return;
    colormap_entry& h = fixed_colors[4];
    h.pixel = highlight_pixel;
    h.red = s.red, h.green = s.green, h.blue = s.blue;
    h.flags = DoRed | DoGreen | DoBlue;
    overload_pixel = highlight_pixel;
    underload_pixel = *s.underload;
    if (readonly_colormap) {
        store_color_truecolor(display, colormap, &h);
        overload_pixel = h.pixel;
    } else if (display) {
        if (debug) trace("%s", s.tag);
        XColor c = {h.pixel, h.red, h.green, h.blue, char(h.flags), 0};
        XStoreColors(display, colormap, &c, 1);
        if (have_underload_cell()) {
            XColor u = {underload_cell, s.under[0], s.under[1], s.under[2], char(DoRed | DoGreen | DoBlue), 0};
            XStoreColors(display, colormap, &u, 1);
            underload_pixel = underload_cell;
        }
    }
}

void colormap_armCb(Widget w, XtPointer, XtPointer) { choose_colour_scheme(user_data_of(w)); }

void choose_colour_scheme(long code)
{
    erase_readout();
    scheme_colours s;
    Window board = image_window_of();
    if (scheme_of(code, &s)) {
        colorflag = int(code);
        if (board) XSetWindowBackground(display, board, color_pixels[0]);
        apply_scheme_highlight();
    } else {
        report_warning("Got Bad user data.\n");
    }
    if (board) XClearWindow(display, board);
    reset_stretch();
    rebuild_table();
    if (readonly_colormap) {
        if (debug) trace("RD5\n");
        redraw_image();
    } else {
        if (debug) trace("XStoreColors5\n");
        store_color_table();
        draw_colorscale();
    }
}

void invert_armCb(Widget, XtPointer, XtPointer) { flip_colour_inversion(); }

void flip_colour_inversion()
{
    // The arm comes before the toggle changes: the new state is the opposite.
    invert_colors = toggle_invert && XmToggleButtonGetState(toggle_invert) ? 0 : 1;
    erase_readout();
    reset_stretch();
    rebuild_table();
    if (readonly_colormap) {
        if (debug) trace("RD6\n");
        redraw_image();
    } else {
        if (debug) trace("XStoreColors7\n");
        store_color_table();
        draw_magnify(-1000, -1000, 0, 0, 1);
    }
}

void invert_disarmCb(Widget, XtPointer, XtPointer) {}

// "Colormap" and the framed Invert toggle.
void build_colour_scheme_caption(Widget form)
{
    widget_args a;
    begin_args(a, form);
    put_caption(a, "Colormap");
    put(a, XmNrecomputeSize, False);
    put(a, XmNx, 51), put(a, XmNy, 225), put(a, XmNwidth, 195), put(a, XmNheight, 60);
    put_label_resource(a);
    put(a, XmNmarginHeight, 12);
    put_colour(a, XmNforeground, "Black");
    make_widget(XmCreateLabel, form, "scale_label1", a);

    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNborderWidth, 3);
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put(a, XmNshadowThickness, 0);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
    put(a, XmNmarginWidth, 0), put(a, XmNmarginHeight, 0);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put(a, XmNx, 33), put(a, XmNy, 498), put(a, XmNwidth, 255), put(a, XmNheight, 66);
    Widget board = make_widget(XmCreateBulletinBoard, form, "bulletinBoard8", a);

    begin_args(a, board);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put(a, XmNmarginHeight, 0);
    put_label(a, "Invert");
    put(a, XmNindicatorOn, True);
    put(a, XmNset, invert_colors ? True : False);
    put(a, XmNy, 9), put(a, XmNwidth, 186), put(a, XmNheight, 51);
    put_toggle_look(a);
    toggle_invert = make_widget(XmCreateToggleButton, board, "toggle_invert", a);
    XtAddCallback(toggle_invert, XmNarmCallback, invert_armCb, nullptr);
    XtAddCallback(toggle_invert, XmNdisarmCallback, invert_disarmCb, nullptr);
}

void build_colour_scheme_box(Widget form)
{
    widget_args a;
    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNborderWidth, 3);
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNisHomogeneous, False);
    put(a, XmNresizeWidth, False), put(a, XmNresizeHeight, False);
    put(a, XmNmarginWidth, 0), put(a, XmNmarginHeight, 30);
    put(a, XmNspacing, 9);
    put(a, XmNx, 33), put(a, XmNy, 258), put(a, XmNwidth, 255), put(a, XmNheight, 240);
    Widget box = make_widget(XmCreateRadioBox, form, "magnify_radioBox1", a);
    const struct {
        const char* name;
        const char* label;
        long code;
        Widget* kept;
    } toggles[] = {
        {"toggleButton_Color_Gray", "Gray", 1, &toggleButton_Color_Gray},
        {"toggleButton_Color_Heat", "Heat", 0, &toggleButton_Color_Heat},
        {"toggleButton_Color_Rainbow", "Rainbow", 2, &toggleButton_Color_Rainbow},
    };
    for (const auto& t : toggles) {
        begin_args(a, box);
        put(a, XmNhighlightThickness, 0);
        put(a, XmNuserData, t.code);
        put(a, XmNmarginHeight, 3);
        put_label(a, t.label);
        put(a, XmNindicatorOn, True);
        put(a, XmNset, colorflag == t.code ? True : False);
        put(a, XmNwidth, 243);
        put_toggle_look(a);
        *t.kept = make_widget(XmCreateToggleButton, box, t.name, a);
        XtAddCallback(*t.kept, XmNarmCallback, colormap_armCb, nullptr);
    }
}

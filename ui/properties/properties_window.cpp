/*
 * Builds the Properties dialog once and returns its top board, with every position and size
 * written in nominal units and stored tripled. Each maker collects resources in a widget_args,
 * creates one widget and hooks its callback, and the two section builders lay these out on framed
 * boards. A toggle of a radio row carries its choice in XmNuserData, where the callbacks look it
 * up, and its starting mark comes from the display settings in force. The text fields and the Show
 * Pixels toggles are kept in shared variables instead, because the callbacks read and write them
 * by those handles.
 */
#include "ui/properties/properties_window.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>

#include "core/display_settings.h"
#include "core/series.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/properties/plot_type_pictures.h"
#include "ui/properties/properties.h"
#include "ui/properties/rules.h"
#include "ui/properties/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/resources.h"
#include "ui/support/widget_args.h"
#include "ui/views/state.h"

namespace {

// Geometry is given in nominal units and stored at three times its size.
void put_n(widget_args& a, const char* name, int nominal) { put(a, name, XtArgVal(3 * nominal)); }
// Position and size are both scaled, so a box given as 10, 28, 355, 219 is stored as 30, 84, 1065,
// 657. Passing numbers that are already tripled would scale them twice.
void put_box(widget_args& a, int x, int y, int w, int h) { put_geometry(a, 3 * x, 3 * y, 3 * w, 3 * h); }

void put_plain_look(widget_args& a)
{
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
}

// Right-aligned captions end at nominal x 134, either as 14 + 120 or as 5 + 129, which leaves 7
// units before the controls at 141. A caption that is moved or widened should keep that sum.
Widget make_label(Widget parent, const char* name, const char* text, int x, int y, int w, int h,
                  unsigned char alignment)
{
    widget_args a;
    begin_args(a, parent);
    put_plain_look(a);
    put(a, XmNalignment, alignment);
    put_label(a, text);
    // Keeps the label at the size given below; otherwise Motif would fit it to its text and the
    // right-aligned captions would lose their common edge.
    put(a, XmNrecomputeSize, False);
    put_box(a, x, y, w, h);
    put_label_resource(a);
    put_n(a, XmNmarginHeight, 4);
    return make_widget(XmCreateLabel, parent, name, a);
}

Widget make_board(Widget parent, const char* name, int x, int y, int w, int h)
{
    widget_args a;
    begin_args(a, parent);
    put_n(a, XmNborderWidth, 0);
    put_colour(a, XmNborderColor, "Black");
    put_plain_look(a);
    put_n(a, XmNshadowThickness, 2);
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
    put_n(a, XmNmarginWidth, 0);
    // The board may grow to hold its children but does not shrink around them, so the given size
    // acts as a minimum.
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put_box(a, x, y, w, h);
    return make_widget(XmCreateBulletinBoard, parent, name, a);
}

// Makes a one-line number field whose Return runs apply. The caller must store the returned widget
// in the matching shared variable, since the apply functions read the number through that variable
// and not through the widget that called them.
Widget make_field(Widget parent, const char* name, const char* value, int x, int y, int w, XtCallbackProc apply)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNvalue, reinterpret_cast<XtArgVal>(value));
    put_box(a, x, y, w, 23);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNbottomShadowColor, "Black");
    put_font(a, 2);
    put_n(a, XmNhighlightThickness, 0);
    put_n(a, XmNmarginHeight, 4);
    put_n(a, XmNmarginWidth, 2);
    put_n(a, XmNshadowThickness, 1);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNforeground, "Black");
    Widget field = make_widget(XmCreateTextField, parent, name, a);
    XtAddCallback(field, XmNactivateCallback, apply, nullptr);
    // Added after the widget exists, so the starting text does not pass through this filter; later
    // edits do.
    XtAddCallback(field, XmNmodifyVerifyCallback, numeric_modifyVerifyCb, nullptr);
    return field;
}

// A radio row; -1 leaves a resource at the toolkit's default.
struct box_spec {
    const char* name;
    int x, y, w, h;
    // These four are nominal units too and always given, unlike the flags below. They count
    // towards the width: the Plot Mode row needs 3 toggles of 51, 2 gaps of 6 and 2 margins of 4,
    // which is its 173.
    int border, margin_w, margin_h, spacing;
    int tight, homogeneous, aligned, adjust_margin, adjust_last, resize_width, resize_height;
};

void put_flag(widget_args& a, const char* name, int v)
{
    // Three states: 1 gives True, 0 gives False, and -1 adds no argument at all, which is not the
    // same as False where the toolkit's default is True.
    if (v >= 0) put(a, name, v ? True : False);
}

Widget make_box(Widget parent, const box_spec& s)
{
    widget_args a;
    begin_args(a, parent);
    put_n(a, XmNborderWidth, s.border);
    put_colour(a, XmNborderColor, "Black");
    put_plain_look(a);
    put_n(a, XmNmarginWidth, s.margin_w);
    put_n(a, XmNmarginHeight, s.margin_h);
    put(a, XmNorientation, XmHORIZONTAL);
    put_n(a, XmNspacing, s.spacing);
    // Only 1 has an effect here; 0 and -1 both keep the radio box's column packing, which gives
    // all entries the size of the largest. Tight packing lets widths differ, as in the rings row
    // with 43, 43 and 103.
    if (s.tight == 1) put(a, XmNpacking, XmPACK_TIGHT);
    put_flag(a, XmNisHomogeneous, s.homogeneous);
    put_flag(a, XmNisAligned, s.aligned);
    put_flag(a, XmNadjustMargin, s.adjust_margin);
    put_flag(a, XmNadjustLast, s.adjust_last);
    put_flag(a, XmNresizeWidth, s.resize_width);
    put_flag(a, XmNresizeHeight, s.resize_height);
    put_box(a, s.x, s.y, s.w, s.h);
    return make_widget(XmCreateRadioBox, parent, s.name, a);
}

// A text toggle of a radio row; margin_right -1 and recompute -1 are not given.
struct toggle_spec {
    const char* name;
    const char* text;
    int w, h;
    // The value the row's callback receives as the choice; it need not equal the toggle's place in
    // the row.
    long user_data;
    bool set;
    int margin_left, margin_right, recompute;
    bool text_only;  // a label without a built-in picture
};

// Makes one choice of a radio row. The callback gets no client data, because on_completed_click
// uses that slot for the procedure itself, so XmNuserData is the only thing that tells the row's
// toggles apart.
Widget make_toggle(Widget parent, const toggle_spec& s, XtCallbackProc chosen)
{
    widget_args a;
    begin_args(a, parent);
    put_n(a, XmNhighlightThickness, 0);
    put(a, XmNuserData, s.user_data);
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put_n(a, XmNmarginWidth, 0);
    put_n(a, XmNmarginHeight, 0);
    put_n(a, XmNmarginLeft, s.margin_left);
    if (s.margin_right >= 0) put_n(a, XmNmarginRight, s.margin_right);
    put_label(a, s.text);
    put_n(a, XmNspacing, 2);
    // Setting the mark at creation runs no callback, so this shows the current setting without
    // applying it again.
    put(a, XmNset, s.set ? True : False);
    if (s.recompute >= 0) put(a, XmNrecomputeSize, s.recompute ? True : False);
    put_n(a, XmNwidth, s.w);
    put_n(a, XmNheight, s.h);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    if (s.text_only)
        put_font(a, 0);
    else
        put_label_resource(a);
    put_colour(a, XmNselectColor, "#729fff");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
    put_n(a, XmNindicatorSize, 14);
    Widget t = make_widget(XmCreateToggleButton, parent, s.name, a);
    on_completed_click(t, chosen);
    return t;
}

void make_toggles(Widget box, std::initializer_list<toggle_spec> specs, XtCallbackProc chosen)
{
    // The row shows its toggles in creation order, so the order of the list is the order on the
    // screen.
    for (const toggle_spec& s : specs) make_toggle(box, s, chosen);
}

// The Plot Type pictures as pixmaps of the visual's depth, made once.
Pixmap plot_type_pixmap(Widget converter, int picture)
{
    // One slot per picture, filled on first use and kept for the rest of the run. The number must
    // be 1 to 4, as it indexes the slot at picture - 1. The colours are those found at the first
    // call; later calls with another converter widget get the same pixmap.
    static Pixmap made[4] = {};
    Pixmap& p = made[picture - 1];
    if (p) return p;
    Boolean ok = False;
    unsigned long fg = static_cast<unsigned long>(convert_resource(converter, "Black", XmRPixel, 0, &ok));
    // A colour name that cannot be converted falls back to plain black, and to white for the
    // background, so the picture stays readable.
    if (!ok) fg = black_pixel;
    unsigned long bg = static_cast<unsigned long>(convert_resource(converter, "Papaya Whip", XmRPixel, 0, &ok));
    if (!ok) bg = white_pixel;
    plot_type_bitmap bits = plot_type_picture(picture);
    // The bitmap's 96 pixels are real ones and are not tripled; they correspond to 32 nominal
    // units.
    p = bitmap_pixmap(converter, ("plot type " + std::to_string(picture)).c_str(), bits.data(), plot_type_side,
                      plot_type_side, fg, bg);
    return p;
}

// Makes one Plot Type choice. picture selects the drawing and user_data the rb_mode it stands for,
// and the two numberings differ: picture 1, the line, goes with mode 4, and picture 3 with mode 0.
void make_picture_toggle(Widget box, const char* name, int picture, long user_data, bool set)
{
    const Pixmap pixmap = plot_type_pixmap(box, picture);
    widget_args a;
    begin_args(a, box);
    put(a, XmNlabelType, XmPIXMAP);
    put(a, XmNselectPixmap, XtArgVal(pixmap));
    // Without the indicator square the raised or sunken shadow shows which picture is chosen, so
    // the shadow thickness must stay above zero.
    put(a, XmNindicatorOn, False);
    put_n(a, XmNshadowThickness, 2);
    put_n(a, XmNhighlightThickness, 0);
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put_n(a, XmNmarginHeight, 0);
    put_n(a, XmNindicatorSize, 14);
    put(a, XmNuserData, user_data);
    put(a, XmNset, set ? True : False);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_plain_look(a);
    Widget t = make_widget(XmCreateToggleButton, box, name, a);
    on_completed_click(t, linemode_armCb);
}

Widget make_arrow(Widget parent, const char* name, int x, bool down)
{
    widget_args a;
    begin_args(a, parent);
    put_plain_look(a);
    put_n(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    // Both arrows share one callback, which tests this value for 0 to tell the up arrow from the
    // down arrow.
    put(a, XmNuserData, down ? 1 : 0);
    if (down) put(a, XmNarrowDirection, XmARROW_DOWN);
    put_box(a, x, 18, 22, 22);
    Widget arrow = make_widget(XmCreateArrowButton, parent, name, a);
    XtAddCallback(arrow, XmNactivateCallback, lw_arrow_activateCb, nullptr);
    return arrow;
}

// The top board; *work receives the controls.
Widget make_top_board(Widget shell, Widget* work)
{
    widget_args a;
    begin_args(a, shell);
    // The dialog helpers take pixels, so the size is tripled by hand: 1128 x 1662. The same size
    // is repeated in the next call and for the shell in create_properties_window; change them
    // together.
    put_dialog_top(a, 2160, 900, 3 * 376, 3 * 554);
    return make_dialog_top(XmCreateBulletinBoard, shell, "propertyWindow", a, 3 * 376, 3 * 554, work);
}

void make_close_button(Widget board)
{
    widget_args a;
    begin_args(a, board);
    put_label(a, "Close");
    put(a, XmNtraversalOn, False);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_colour(a, XmNforeground, "Black");
    put_label_resource(a);
    put_box(a, 160, 500, 55, 34);
    Widget b = make_widget(XmCreatePushButton, board, "pushButton22", a);
    // Closing only unmanages the window. The widgets live on, so the shared handles stay valid and
    // the fields keep their text.
    XtAddCallback(b, XmNactivateCallback, properties_close_activateCb, nullptr);
}

// Thickness, Interpolation, Over Sampling, Plot Mode and Plot Type.
void build_line_section(Widget top)
{
    Widget board = make_board(top, "bulletinBoard1", 10, 28, 355, 219);
    // The box widens to hold its three choices in one row, "Spline" among them.
    Widget interp = make_box(board, {"interp_radioBox", 141, 53, 129, 21, 1, 4, 2, 6, 1, 0, 0, 0, 0, -1, -1});
    make_toggles(interp,
                 {{"toggleButton1", "None", 88, 17, 0, lineinterp == 0, 15, 3, 1, false},
                  {"toggleButton24", "Linear", 62, 17, 1, lineinterp == 1, 15, 3, -1, false},
                  {"toggleButton25", "Spline", 62, 17, 2, lineinterp == 2, 15, 3, -1, true}},
                 interp_armCb);
    make_label(board, "label30", "Interpolation:", 14, 53, 120, 22, XmALIGNMENT_END);
    make_label(board, "label7", "Plot Mode:", 14, 123, 120, 22, XmALIGNMENT_END);
    Widget modes = make_box(board, {"plotmode_radioBox", 141, 123, 173, 21, 1, 4, 2, 6, -1, 1, -1, 1, -1, -1, -1});
    make_label(board, "label8", "Plot Type:", 14, 166, 120, 22, XmALIGNMENT_END);
    // Both resize flags are 0, so the row keeps its size of 507 x 114 pixels. A picture of 96
    // pixels with a 6-pixel shadow above and below takes 108 of that height.
    Widget types = make_box(board, {"linemode_radioBox", 141, 158, 169, 38, 0, 0, 0, 3, -1, 0, -1, -1, -1, 0, 0});
    make_picture_toggle(types, "pushButton1", 1, 4, rb_mode == 4);
    make_picture_toggle(types, "pushButton", 2, 1, rb_mode == 1);
    make_picture_toggle(types, "pushButton3", 3, 0, rb_mode == 0);
    make_picture_toggle(types, "pushButton4", 4, 3, rb_mode == 3);
    make_toggles(modes,
                 {{"toggleButton17", "Dots", 51, 17, 0, plotmode == 1, 15, 3, -1, false},
                  {"toggleButton18", "Line", 51, 17, 1, plotmode == 0, 15, 3, -1, false},
                  {"toggleButton21", "Pixel", 51, 17, 2, plotmode == 2, 15, 3, -1, false}},
                 plotmode_armCb);
    Widget sampling =
        make_box(board, {"sampling_radioBox", 141, 88, 146, 21, 1, 4, 2, 6, -1, 0, -1, 1, -1, -1, -1});
    // The user data is the sampling factor itself. If line_sample is none of 1, 2, 4 and 8, no
    // toggle starts marked.
    make_toggles(sampling,
                 {{"toggleButton13", "1 ", 30, 17, 1, line_sample == 1, 15, 3, -1, false},
                  {"toggleButton14", "2 ", 30, 17, 2, line_sample == 2, 15, 3, -1, false},
                  {"toggleButton15", "4 ", 30, 17, 4, line_sample == 4, 15, 3, -1, false},
                  {"toggleButton16", "8 ", 30, 17, 8, line_sample == 8, 15, 3, -1, false}},
                 sampling_armCb);
    make_label(board, "label6", "Over Sampling:", 14, 88, 120, 22, XmALIGNMENT_END);
    make_arrow(board, "arrowButton1", 204, true);
    // The arrows follow the field, which ends at 141 + 29 = 170: up covers 178 to 200 and down
    // starts at 204.
    make_arrow(board, "arrowButton", 178, false);
    lw_textField = make_field(board, "lw_textField", "1", 141, 18, 29, lw_activateCb);
    make_label(board, "label4", "Thickness:", 14, 18, 120, 22, XmALIGNMENT_END);
}

// Makes an on/off toggle that stands alone on the board, outside any radio row. It needs no user
// data, since its callback reads the state from the shared handle after the click.
Widget make_show_toggle(Widget parent, const char* name, const char* text, int y, XtCallbackProc chosen)
{
    widget_args a;
    begin_args(a, parent);
    put_n(a, XmNhighlightThickness, 0);
    put(a, XmNalignment, XmALIGNMENT_END);
    put_n(a, XmNmarginWidth, 0);
    put_n(a, XmNmarginHeight, 2);
    put_n(a, XmNmarginLeft, 24);
    put_n(a, XmNmarginTop, 3);
    put_n(a, XmNmarginBottom, 4);
    put_label(a, text);
    put_n(a, XmNindicatorSize, 16);
    put_n(a, XmNspacing, 0);
    put(a, XmNset, True);
    put_box(a, 16, y, 117, 24);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put_colour(a, XmNselectColor, "#729fff");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
    Widget t = make_widget(XmCreateToggleButton, parent, name, a);
    on_completed_click(t, chosen);
    return t;
}

// Show Pixels > and <, Resolution Rings, Number of Colors and Slab Combine.
void build_image_section(Widget top)
{
    Widget board = make_board(top, "bulletinBoard2", 10, 272, 355, 203);
    ovf_textField = make_field(board, "ovf_textField", "65535", 141, 18, 99, ovf_activateCb);
    showovftoggleButton = make_show_toggle(board, "showovftoggleButton", "Show Pixels >", 18, showovf_armCb);
    unf_textField = make_field(board, "unf_textField", "65535", 141, 53, 99, unf_activateCb);
    showunftoggleButton = make_show_toggle(board, "showunftoggleButton", "Show Pixels <", 53, showunf_armCb);

    make_label(board, "label5", "Number of Colors:", 5, 123, 129, 22, XmALIGNMENT_END);
    // The width is fixed here and must hold the row: 4 toggles of 42, 3 gaps of 3 and 2 margins of
    // 4 make 185 of the 189 units.
    Widget colours = make_box(board, {"ncolors_radioBox", 141, 123, 189, 21, 1, 4, 2, 3, -1, 1, -1, 1, 1, 0, -1});
    // A missing visual counts as not TrueColor, so 64 is marked then; on a TrueColor visual the
    // mark goes to Max, whose user data 0 ncolors_armCb never skips as already chosen.
    const bool truecolor = visual && visual->c_class == TrueColor;
    make_toggles(colours,
                 {{"toggleButton8", "16", 42, 17, 16, false, 15, -1, -1, false},
                  {"toggleButton9", "32", 42, 17, 32, false, 15, -1, -1, false},
                  {"toggleButton10", "64", 42, 17, 64, !truecolor, 15, -1, -1, false},
                  {"toggleButton12", "Max", 42, 17, 0, truecolor, 15, -1, -1, false}},
                 ncolors_armCb);

    make_label(board, "label20", "Resolution Rings:", 14, 88, 120, 22, XmALIGNMENT_END);
    Widget rings = make_box(board, {"rings_radioBox", 141, 88, 189, 21, 1, 4, 4, 3, 1, 0, -1, 1, -1, -1, -1});
    make_toggles(rings,
                 {{"toggleButton22", "On  ", 43, 17, 1, ring_mode == 1, 14, 0, -1, false},
                  {"toggleButton23", "Off", 43, 18, 0, ring_mode != 1, 15, 4, -1, false},
                  {"toggleButton31", "Anchor1", 103, 17, 2, false, 15, -1, -1, false}},
                 rings_armCb);

    make_label(board, "label23", "Slab Combine:", 5, 158, 129, 22, XmALIGNMENT_END);
    Widget slabs = make_box(board, {"slab_radioBox", 141, 158, 97, 21, 1, 4, 2, 3, -1, 0, -1, 1, -1, -1, -1});
    make_toggles(slabs,
                 {{"toggleButton32", "Sum ", 43, 17, 1, slab_sum != 0, 15, -1, -1, false},
                  {"toggleButton33", "Avg ", 43, 17, 0, slab_sum == 0, 15, -1, -1, false}},
                 slabcombine_armCb);
}

}  // namespace

Widget create_properties_window(Widget parent)
{
    // Comes first, ahead of the widgets whose resources are given as colour names.
    register_converters(XtWidgetToApplicationContext(parent));
    Widget shell = create_dialog_shell(parent, "qelmProperty", "Qelm Properties", 3 * 798, 3 * 147, 3 * 376, 3 * 554);
    Widget work = nullptr;
    propertyWindow = make_top_board(shell, &work);
    // Takes the address of the shared variable, not the widget, so the variable must outlive the
    // registration.
    register_busy_dialog(&propertyWindow);
    make_close_button(work);
    // The title sits across the frame's top edge: 261 plus half of 22 is 272, where the Image
    // board starts, and likewise 17 + 11 = 28 for Line. Both are made before the boards, since Xt
    // stacks siblings realized together with the first on top.
    make_label(work, "label21", "Image", 164, 261, 42, 22, XmALIGNMENT_CENTER);
    make_label(work, "label19", "Line", 168, 17, 34, 22, XmALIGNMENT_CENTER);
    build_line_section(work);
    build_image_section(work);
    return propertyWindow;
}

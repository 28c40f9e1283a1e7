// The Load window's builder: the shell and Form, the slab row, the File row,
// the stepping board, the file list with its popup, the Pattern and Directory
// rows and the Form attachments, in that order of creation.
#include "ui/load/load_window.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <string>

#include "core/series.h"
#include "core/window_start.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/load/callbacks.h"
#include "ui/load/load_path.h"
#include "ui/load/pictures.h"
#include "ui/load/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/popup_menu.h"
#include "ui/support/resources.h"
#include "ui/support/widget_args.h"

namespace {

using args = widget_args;

// Peach Puff is also the background put_button_look gives the buttons, so the two must change
// together or the pictures will stand out as squares.
Pixmap make_picture(Widget parent, load_picture which)
{
    Boolean ok = False;
    const Pixel black = Pixel(convert_resource(parent, "Black", XmRPixel, 0, &ok));
    const Pixel peach = Pixel(convert_resource(parent, "Peach Puff", XmRPixel, 0, &ok));
    const std::vector<unsigned char> bits = picture_bits(which);
    const int size = picture_size(which);
    // The picture's number makes the name, so each picture has a name of its own.
    return bitmap_pixmap(parent, ("load " + std::to_string(int(which))).c_str(), bits.data(), size, size, black,
                         peach);
}

// Must run before build_slab_and_file_rows: the picture buttons take the pixmaps' values when they
// are created, so one made later would not reach them.
void make_pictures(Widget parent)
{
    movie_forward_pixmap = make_picture(parent, load_picture::movie_forwards);
    movie_reverse_pixmap = make_picture(parent, load_picture::movie_backwards);
    movie_stop_pixmap = make_picture(parent, load_picture::movie_stop);
    next_file_pixmap = make_picture(parent, load_picture::next_file);
    previous_file_pixmap = make_picture(parent, load_picture::previous_file);
}

void put_label_look(args& a, const char* text, bool dimmed)
{
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNmarginHeight, 12);
    put_label(a, text);
    put_label_resource(a, dimmed);
}

void put_button_look(args& a)
{
    // Without keyboard traversal a click on a button leaves the focus in the text field being
    // edited.
    put(a, XmNtraversalOn, False);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
}

// The text is set before the caller adds any callback. XmTextFieldSetString runs the modify-verify
// callbacks, so the starting text does not pass through numeric_modifyVerifyCb. A null text leaves
// the field as created.
Widget text_field(Widget parent, const char* name, const char* text, int x, int y, int width, int height = 0)
{
    args a;
    begin_args(a, parent);
    put_geometry(a, x, y, width, height);
    put_text_field_look(a);
    Widget w = make_widget(XmCreateTextField, parent, name, a);
    // Motif copies the string, so callers may pass the c_str() of a temporary.
    if (text) XmTextFieldSetString(w, const_cast<char*>(text));
    return w;
}

Widget label(Widget parent, const char* name, const char* text, int x, int y, int width, int height, bool dimmed)
{
    args a;
    begin_args(a, parent);
    put_label_look(a, text, dimmed);
    // A label given a height keeps its size whatever its text needs; with height 0 it may fit
    // itself to the text. "Slabs:" (66) is of the first sort, "Slab:" (0) of the second.
    if (height) put(a, XmNrecomputeSize, False);
    put_geometry(a, x, y, width, height);
    return make_widget(XmCreateLabel, parent, name, a);
}

Widget text_button(Widget parent, const char* name, const char* text, int x, int y, int width, int height,
                   XtCallbackProc callback)
{
    args a;
    begin_args(a, parent);
    put_button_look(a);
    put_label(a, text);
    put_label_resource(a);
    put_geometry(a, x, y, width, height);
    Widget w = make_widget(XmCreatePushButton, parent, name, a);
    // The callback gets no client data, so anything it needs must come from the widget or from
    // shared state.
    XtAddCallback(w, XmNactivateCallback, callback, nullptr);
    return w;
}

Widget picture_button(Widget parent, const char* name, Pixmap picture, int x, int y, int width, int height,
                      XtCallbackProc callback)
{
    args a;
    begin_args(a, parent);
    put_button_look(a);
    // A push button shows its text by default; the pixmap is drawn only when the label type is
    // XmPIXMAP.
    put(a, XmNlabelType, XmPIXMAP);
    put(a, XmNlabelPixmap, XtArgVal(picture));
    put_geometry(a, x, y, width, height);
    Widget w = make_widget(XmCreatePushButton, parent, name, a);
    XtAddCallback(w, XmNactivateCallback, callback, nullptr);
    return w;
}

// Both arrows share slabs_arrow_activateCb, and XmNuserData tells them apart: 1 for down, 0 for
// up. The direction is set only for down because Motif's arrows point up by default.
Widget arrow(Widget parent, const char* name, int x, bool down)
{
    args a;
    begin_args(a, parent);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    put(a, XmNuserData, down ? 1 : 0);
    if (down) put(a, XmNarrowDirection, XmARROW_DOWN);
    put_geometry(a, x, 678, 66, 66);
    Widget w = make_widget(XmCreateArrowButton, parent, name, a);
    XtAddCallback(w, XmNactivateCallback, slabs_arrow_activateCb, nullptr);
    return w;
}

// Modify-verify callbacks run before a change is made, which lets them refuse it. Add this after
// the field has its starting text.
void add_numeric(Widget field) { XtAddCallback(field, XmNmodifyVerifyCallback, numeric_modifyVerifyCb, nullptr); }

void add_load_and_nop(Widget field)
{
    // Xt runs callbacks in the order they were added, so on Return the load comes before
    // fields_nop_activateCb.
    XtAddCallback(field, XmNactivateCallback, load_activateCb, nullptr);
    XtAddCallback(field, XmNactivateCallback, fields_nop_activateCb, nullptr);
}

std::string number_text(int value)
{
    // The longest int, "-2147483648", takes 11 characters and the closing null.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

Widget create_shell(Widget parent)
{
    // The size 1416 by 1221 is repeated several times in create_form; change them together.
    return create_dialog_shell(parent, "qelmLoad", "Qelm Load", 24, 213, 1416, 1221);
}

// The top form; *work receives the controls.
Widget create_form(Widget shell, Widget* work)
{
    args a;
    begin_args(a, shell);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNhighlightColor, "Gray40");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    // By default Motif takes a dialog down when one of its buttons is pressed. Turning that off
    // keeps the window up through List, Load and the stepping buttons, until load_close_activateCb
    // unmanages it.
    put(a, XmNautoUnmanage, False);
    // Otherwise Motif would centre the dialog over its parent and override the place given below.
    put(a, XmNdefaultPosition, False);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put_default_place(a, 2478, 960, 1416, 1221);
    put(a, XmNwidth, 1416);
    put(a, XmNheight, 1221);
    // Two widgets come back: the returned one is the dialog that is managed and unmanaged as a
    // whole, and *work is the parent for the controls.
    return make_dialog_top(XmCreateForm, shell, "fc_dialog", a, 1416, 1221, work);
}

// Widgets that later steps of create_load_window still need, as parent or in attachments, but that
// have no global of their own.
struct middle_widgets {
    Widget board, list_button, file_label, close_button, load_button;
};

middle_widgets build_slab_and_file_rows(Widget form)
{
    middle_widgets m{};
    slabs_textField = text_field(form, "slabs_textField", number_text(slab_thickness).c_str(), 429, 678, 132, 69);
    // Return in this field applies the slab count through slabs_activateCb; unlike the Slab and
    // Files fields it does not call load_activateCb.
    XtAddCallback(slabs_textField, XmNactivateCallback, slabs_activateCb, nullptr);
    XtAddCallback(slabs_textField, XmNactivateCallback, fields_nop_activateCb, nullptr);
    add_numeric(slabs_textField);
    slab_Down_arrowButton = arrow(form, "slab_Down_arrowButton", 660, true);
    slab_Up_arrowButton = arrow(form, "slab_Up_arrowButton", 582, false);
    // Slabs count from 0 inside and from 1 on screen, so current_slab 0 shows as "1". The
    // saturating sum keeps INT_MAX from wrapping to a negative number.
    fcslab_textField = text_field(form, "fcslab_textField", number_text(saturating_add(current_slab, 1)).c_str(),
                                  228, 678, 132);
    add_load_and_nop(fcslab_textField);
    add_numeric(fcslab_textField);

    args a;
    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNshadowThickness, 6);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray65");
    put(a, XmNshadowType, XmSHADOW_ETCHED_IN);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put_geometry(a, 30, 807, 705, 249);
    // The board's children are placed by coordinates counted from its own corner, not the Form's,
    // and attach_form leaves it where it is created.
    m.board = make_widget(XmCreateBulletinBoard, form, "bulletinBoard11", a);

    m.list_button = text_button(form, "pushButton12", "List", 585, 291, 153, 96, list_activateCb);
    fcfile_textField = text_field(form, "fcfile_textField", nullptr, 30, 492, 540);
    add_load_and_nop(fcfile_textField);
    // Built by hand rather than through label(), which fixes the size only when a height is given;
    // here the size is fixed but no height is set.
    begin_args(a, form);
    put_label_look(a, "File:", false);
    put(a, XmNrecomputeSize, False);
    put_geometry(a, 30, 417, 114);
    m.file_label = make_widget(XmCreateLabel, form, "label2", a);
    m.close_button = text_button(form, "pushButton8", "Close", 24, 966, 165, 102, load_close_activateCb);
    // These two buttons never change after creation, so their widgets are not kept; the movie
    // buttons below are stored in globals.
    picture_button(m.board, "pushButton81", previous_file_pixmap, 162, 15, 165, 105, previous_activateCb);
    picture_button(m.board, "pushButton82", next_file_pixmap, 369, 15, 165, 105, next_activateCb);
    movie_pushButton = picture_button(m.board, "movie_pushButton", movie_forward_pixmap, 576, 30, 90, 90,
                                      movie_activateCb);
    movie_reverse_pushButton = picture_button(m.board, "movie_reverse_pushButton", movie_reverse_pixmap, 21, 30,
                                              90, 90, movie_reverse_activateCb);
    // The Load button is the anchor of the layout: the File field and the list pane are both
    // attached to it.
    m.load_button = text_button(form, "pushButton9", "Load", 585, 477, 153, 96, load_activateCb);
    return m;
}

// Returns the paned window, not the list, because the pane is the Form's child and so the one
// attach_form can attach. The list itself is left in fc_list.
Widget build_file_list(Widget form)
{
    args a;
    begin_args(a, form);
    put(a, XmNborderWidth, 0);
    put(a, XmNshadowThickness, 3);
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_geometry(a, 753, 225, 627, 720);
    Widget pane = make_widget(XmCreatePanedWindow, form, "rowcol", a);

    begin_args(a, pane);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNtraversalOn, False);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNshadowThickness, 0);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_font(a, 2);
    put(a, XmNlistSizePolicy, XmRESIZE_IF_POSSIBLE);
    put(a, XmNscrollBarDisplayPolicy, XmAS_NEEDED);
    put(a, XmNborderWidth, 0);
    put(a, XmNshadowThickness, 3);
    put_colour(a, XmNtopShadowColor, "White");
    put(a, XmNscrollingPolicy, XmAUTOMATIC);
    put(a, XmNscrollBarDisplayPolicy, XmSTATIC);
    put(a, XmNscrollBarPlacement, XmBOTTOM_RIGHT);
    put(a, XmNspacing, 6);
    put_geometry(a, 753, 225, 540, 681);
    // XmCreateScrolledList hands these arguments to the scrolled window too, which is the pane's
    // real child, so the pane limits take effect there. Motif's default maximum is 1000 pixels,
    // which would stop the list from filling a taller window.
    put(a, XmNpaneMaximum, 10000);
    put(a, XmNrefigureMode, True);
    put(a, XmNallowResize, True);
    fc_list = make_widget(XmCreateScrolledList, pane, "fc_list", a);
    // Motif calls the selection callback that belongs to the list's current selection policy, so
    // with all four set a selection is reported under any policy. The default action is a double
    // click or its keyboard equivalent.
    XtAddCallback(fc_list, XmNsingleSelectionCallback, fclist_singleSelectionCb, nullptr);
    XtAddCallback(fc_list, XmNmultipleSelectionCallback, fclist_multipleSelectionCb, nullptr);
    XtAddCallback(fc_list, XmNextendedSelectionCallback, fclist_extendedSelectionCb, nullptr);
    XtAddCallback(fc_list, XmNbrowseSelectionCallback, fclist_browseSelectionCb, nullptr);
    XtAddCallback(fc_list, XmNdefaultActionCallback, fclist_defaultActionCb, nullptr);
    // The list's parent is the scrolled window that XmCreateScrolledList made, and the scroll bars
    // belong to it.
    style_scroll_bars(XtParent(fc_list));

    begin_args(a, fc_list);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put_geometry(a, 0, 0, 435, 150);
    Widget menu = make_widget(XmCreatePopupMenu, fc_list, "popupMenu", a, false);
    // The handler sees every button press over the list and gets the menu as its client data.
    XtAddEventHandler(fc_list, ButtonPressMask, False, popup_menu_handler, menu);
    const char* items[] = {"Sort by Time", "Sort Alphabetically"};
    const char* names[] = {"pushButton10", "pushButton11"};
    for (int i = 0; i < 2; i++) {
        begin_args(a, menu);
        // Both items share sort_activateCb, and the index is what tells them apart: 0 sorts by
        // time, 1 alphabetically. Reordering the texts changes the meaning of these numbers.
        put(a, XmNuserData, i);
        put_label(a, items[i]);
        put_colour(a, XmNbackground, "Peach Puff");
        put_colour(a, XmNbottomShadowColor, "Gray40");
        put_label_resource(a);
        put(a, XmNmarginHeight, 6);
        put_colour(a, XmNtopShadowColor, "White");
        put_colour(a, XmNforeground, "Black");
        Widget item = make_widget(XmCreatePushButton, menu, names[i], a);
        XtAddCallback(item, XmNactivateCallback, sort_activateCb, nullptr);
    }
    return pane;
}

// Sets resources on a widget that already exists. The attachments are constraints kept by the Form
// for its child, so they are set on the child itself; edges not named keep what they had.
void attach(Widget w, std::initializer_list<std::pair<const char*, XtArgVal>> values)
{
    args a;
    begin_args(a, w);
    for (const auto& v : values) put(a, v.first, v.second);
    set_values(w, a);
}

// Each widget named by an attachment must exist by now. The pane and the File field hang on the
// Load button, so moving that button moves the pane's left edge and the field's right edge.
void attach_form(const middle_widgets& m, Widget pane)
{
    const XtArgVal form = XmATTACH_FORM, self = XmATTACH_SELF, widget = XmATTACH_WIDGET;
    attach(m.list_button, {{XmNtopAttachment, form}, {XmNtopOffset, 291}, {XmNleftAttachment, self}, {XmNleftOffset, 585}});
    attach(fcfile_textField, {{XmNtopAttachment, form}, {XmNtopOffset, 492}, {XmNleftAttachment, form},
                              {XmNleftOffset, 30}, {XmNrightAttachment, widget},
                              {XmNrightWidget, XtArgVal(m.load_button)}, {XmNrightOffset, 21}});
    attach(m.file_label, {{XmNtopAttachment, form}, {XmNtopOffset, 417}, {XmNleftAttachment, form}, {XmNleftOffset, 30}});
    // With the bottom attached and the top free, the creation y of 966 no longer counts: in a Form
    // 1221 high the button's top comes to 1221 - 30 - 102 = 1089, and it follows the lower edge on
    // resizing.
    attach(m.close_button, {{XmNtopAttachment, XmATTACH_NONE}, {XmNbottomAttachment, form}, {XmNbottomOffset, 30},
                            {XmNleftAttachment, form}, {XmNleftOffset, 24}});
    // XmATTACH_SELF holds the edge at its present share of the Form's width, so the button moves
    // right as the window widens and the File field grows with it.
    attach(m.load_button, {{XmNtopAttachment, form}, {XmNtopOffset, 477}, {XmNleftAttachment, self}, {XmNleftOffset, 585}});
    // Attached on all four sides, the pane takes up the extra height of a larger window. With the
    // Load button at 585 and 153 wide, its left edge comes to 585 + 153 + 18 = 756.
    attach(pane, {{XmNtopAttachment, form}, {XmNtopOffset, 222}, {XmNbottomAttachment, form}, {XmNbottomOffset, 21},
                  {XmNleftAttachment, widget}, {XmNleftWidget, XtArgVal(m.load_button)}, {XmNleftOffset, 18},
                  {XmNrightAttachment, form}, {XmNrightOffset, 21}});
}

void attach_rows(Widget list_button, Widget pattern_label)
{
    const XtArgVal form = XmATTACH_FORM, widget = XmATTACH_WIDGET;
    // Ends 21 pixels short of the List button, as the File field does beside Load.
    attach(fcpat_textField, {{XmNtopAttachment, form}, {XmNtopOffset, 306}, {XmNleftAttachment, form},
                             {XmNleftOffset, 30}, {XmNrightAttachment, widget},
                             {XmNrightWidget, XtArgVal(list_button)}, {XmNrightOffset, 21}});
    // This moves the label from the x of 300 it was created with to 30, in line with its field.
    attach(pattern_label, {{XmNtopAttachment, form}, {XmNtopOffset, 231}, {XmNleftAttachment, form}, {XmNleftOffset, 30}});
    attach(fcdir_textField, {{XmNtopOffset, 120}, {XmNleftAttachment, form}, {XmNleftOffset, 30},
                             {XmNrightAttachment, form}, {XmNrightOffset, 30}});
}

void build_stepping_controls(Widget board)
{
    args a;
    begin_args(a, board);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 0);
    // The left margin holds the 48 pixel indicator and leaves 6 pixels before the text.
    put(a, XmNmarginLeft, 54);
    put(a, XmNmarginTop, 9);
    put(a, XmNmarginBottom, 0);
    put_label(a, "+Slabs");
    put(a, XmNindicatorSize, 48);
    put(a, XmNindicatorType, XmN_OF_MANY);
    put(a, XmNspacing, 0);
    put(a, XmNset, False);
    put(a, XmNindicatorOn, True);
    put(a, XmNfillOnSelect, True);
    put_geometry(a, 33, 159, 0, 60);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a, true);
    put_colour(a, XmNselectColor, "#729fff");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
    allslabstoggleButton = make_widget(XmCreateToggleButton, board, "allslabstoggleButton", a);
    XtAddCallback(allslabstoggleButton, XmNvalueChangedCallback, allslabs_valueChangedCb, nullptr);
    label(board, "Stride_label", "Stride:", 393, 156, 153, 66, true);
    stride_textField = text_field(board, "stride_textField", number_text(step_stride).c_str(), 558, 150, 102, 69);
    // Return here only applies the stride; it starts no load.
    XtAddCallback(stride_textField, XmNactivateCallback, stride_activateCb, nullptr);
    add_numeric(stride_textField);
}

}  // namespace

Widget create_load_window(Widget parent)
{
    make_pictures(parent);
    register_converters(XtWidgetToApplicationContext(parent));
    // Runs the class initialisers now instead of at the first widget of each class, so the
    // resource types and converters Motif registers there exist before the arguments are built.
    for (WidgetClass c : {xmDialogShellWidgetClass, xmFormWidgetClass, xmPushButtonWidgetClass, xmTextFieldWidgetClass,
                          xmLabelWidgetClass, xmScrolledWindowWidgetClass, xmListWidgetClass, xmRowColumnWidgetClass})
        XtInitializeWidgetClass(c);
    Widget shell = create_shell(parent);
    Widget form = nullptr;
    fc_dialog = create_form(shell, &form);
    // The address of the global is registered, not the widget, so fc_dialog has to remain the
    // variable that holds this dialog.
    register_busy_dialog(&fc_dialog);
    Slab_label = label(form, "Slab_label", "Slab:", 228, 603, 120, 0, true);
    Thick_label = label(form, "Thick_label", "Slabs:", 429, 603, 153, 66, true);
    const middle_widgets m = build_slab_and_file_rows(form);
    Widget pane = build_file_list(form);
    fcpat_textField = text_field(form, "fcpat_textField", nullptr, 30, 306, 540);
    // Return in the Pattern field and in the Directory field runs the same callback, so either one
    // acts on both texts' current state.
    XtAddCallback(fcpat_textField, XmNactivateCallback, fcdir_activateCb, nullptr);
    Widget pattern_label = label(form, "label1", "Pattern:", 300, 231, 216, 0, false);
    label(form, "label3", "Directory:", 30, 45, 216, 0, false);
    fcdir_textField = text_field(form, "fcdir_textField", nullptr, 30, 120, 1356);
    XtAddCallback(fcdir_textField, XmNactivateCallback, fcdir_activateCb, nullptr);
    // The attachments wait until here because attach_rows needs the Pattern and Directory widgets,
    // created after the list. The Files label and field below get no attachments and stay at their
    // creation coordinates.
    attach_form(m, pane);
    attach_rows(m.list_button, pattern_label);
    build_stepping_controls(m.board);
    label(form, "Group_label", "Files:", 30, 603, 120, 0, true);
    fcgroup_textField = text_field(form, "fcgroup_textField", number_text(group_size).c_str(), 30, 678, 132);
    add_load_and_nop(fcgroup_textField);
    add_numeric(fcgroup_textField);
    return fc_dialog;
}

// Unmanaging only hides the dialog: its widgets and the texts in them remain, and managing it
// shows it again.
void load_close_activateCb(Widget, XtPointer, XtPointer) { XtUnmanageChild(fc_dialog); }

void show_slab_widgets(bool shown)
{
    // Returns when the widgets are already as asked: with slab_widgets_hidden 0, shown true
    // differs from false and nothing is done, while shown false goes on to hide them. In
    // standalone mode they are left alone.
    if (standalone_mode || shown != bool(slab_widgets_hidden)) return;
    for (Widget w : {allslabstoggleButton, Slab_label, fcslab_textField, Thick_label, slabs_textField,
                     slab_Up_arrowButton, slab_Down_arrowButton}) {
        // XtManageChild and XtUnmanageChild need a real widget, so a null global is passed over.
        if (!w) continue;
        if (shown)
            XtManageChild(w);
        else
            XtUnmanageChild(w);
    }
    // The flag is what the test at the top relies on, so showing or hiding these widgets elsewhere
    // without updating it would make a later call return too early.
    slab_widgets_hidden = shown ? 0 : 1;
}

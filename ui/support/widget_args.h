// The argument lists every window's builder fills: each opens with the
// visual arguments, colours and label texts are converted (a failed one left
// out), geometry is given at its tripled size, labels follow the label mode.
// The common looks of captions, toggles, text fields and menu items and the
// resources of dialog tops and view boards are here too.
#pragma once
#include <X11/Intrinsic.h>

#include "ui/support/placement.h"

constexpr int widget_arg_capacity = 40;

struct widget_args {
    Widget converter;              // widget the conversions are made for
    Arg args[widget_arg_capacity]; // the list
    int n;                         // entries in use
    bool placed = false;           // put_default_place gave the dialog place
    window_box place{};            // then: the place and the size it shows at
};

// A fresh list (visual arguments first) converting for converter.
void begin_args(widget_args& a, Widget converter);
// A literal value.
void put(widget_args& a, const char* name, XtArgVal value);
// A colour by name.
void put_colour(widget_args& a, const char* name, const char* colour);
// The label text as a compound string.
void put_label(widget_args& a, const char* text);
// The label resource: font entry 0 in text mode, else labelType XmPIXMAP
// (followed by the "QELM_SPACE" placeholder when dimmed is set).
void put_label_resource(widget_args& a, bool dimmed = false);
// A font list entry of font_lists.
void put_font(widget_args& a, int entry);

using creator = Widget (*)(Widget, String, ArgList, Cardinal);
// Substitutes label pictures, creates the widget and, unless a menu pane, manages it.
Widget make_widget(creator create, Widget parent, const char* name, widget_args& a, bool manage = true);
// Sets values through a list that opens with the visual arguments.
void set_values(Widget w, widget_args& a);

// Place and size, pixels (a width or height of 0 is left out).
void put_geometry(widget_args& a, int x, int y, int width = 0, int height = 0);
// A dialog shell named name, titled title, at x, y and width x height pixels.
Widget create_dialog_shell(Widget parent, const char* name, const char* title, int x, int y, int width, int height);

// The resources of a dialog's top widget: Papaya Whip, kept managed by its
// buttons, placed by the program at its default place from the constants
// a and b (put_default_place), growing with its children from width x
// height pixels.
void put_dialog_top(widget_args& args, int a, int b, int width, int height);

// The resources of a view window's board (Magnify, Line): no margins, kept
// managed by the program, placed by the default rule with a and b, resized
// freely from width x height pixels.
void put_view_board(widget_args& args, int a, int b, int width, int height);

// The default place of a width x height dialog from its constants a and b
// (see dialog_position), fitted to the screen and kept clear of the
// landmarks of dialog_plan (place_dialog), as the widget's x and y, unless
// "-no_default_win_pos"; the list keeps the box for make_dialog_top.
void put_default_place(widget_args& args, int a, int b, int width, int height);

// Width of a scrolled dialog's scroll bars, pixels (the interface's tripled
// 17), and the room one takes beside the layout (with the clip window's
// 2-pixel frame on both sides and a little to spare).
constexpr int dialog_scroll_bar = 51;
constexpr int dialog_scroll_room = dialog_scroll_bar + scroll_frame_room;
// A width x height dialog at x, y fitted to this screen (fit_dialog).
window_box dialog_box(int x, int y, int width, int height);

// A dialog shell's scrolled window, given the work area make_dialog_top
// handed back for a dialog that did not fit; null for one that fitted.
Widget dialog_scroller(Widget work);

// Makes a dialog's top widget, unmanaged, with create under shell from the
// finished list a, its layout width x height pixels; *work is where the
// dialog's children go. The size is the one put_default_place chose, else
// the layout fitted to the screen. Where the layout fits the screen, the top is that
// widget and *work the top. Where it does not, or where the dialog opens in
// the room beside the Control window of a small screen (it may be made
// smaller there as windows cascade), the top (same name, same
// resources) is a form of the size that fits, holding an automatically
// scrolling window whose work area, made with create from the same list at
// 0, 0, is *work: every control stays where the layout puts it and is
// reached by scrolling, and the top is still what opens and closes the dialog.
Widget make_dialog_top(creator create, Widget shell, const char* name, widget_args& a, int width, int height,
                       Widget* work);

// Common resources by kind of widget.
void put_caption(widget_args& a, const char* text);
void put_toggle_look(widget_args& a);
// A dialog's text field: black on white in the medium font, sunken by 3 pixels.
void put_text_field_look(widget_args& a);
void put_menu_item_look(widget_args& a);

// The userData of a widget.
long user_data_of(Widget w);

// The argument lists every window's builder fills: each opens with the
// visual arguments, colours and label texts are converted (a failed one left
// out), geometry is given at its tripled size, labels follow the label mode.
// The common looks of captions, toggles, text fields and menu items and the
// resources of dialog tops and view boards are here too.
#pragma once
#include <X11/Intrinsic.h>

constexpr int widget_arg_capacity = 40;

struct widget_args {
    Widget converter;              // widget the conversions are made for
    Arg args[widget_arg_capacity]; // the list
    int n;                         // entries in use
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
// (see dialog_position), kept on the screen, as the widget's x and y,
// unless "-no_default_win_pos".
void put_default_place(widget_args& args, int a, int b, int width, int height);

// Common resources by kind of widget.
void put_caption(widget_args& a, const char* text);
void put_toggle_look(widget_args& a);
// A dialog's text field: black on white in the medium font, sunken by 3 pixels.
void put_text_field_look(widget_args& a);
void put_menu_item_look(widget_args& a);

// The userData of a widget.
long user_data_of(Widget w);

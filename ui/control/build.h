// The argument lists of the Control window's widgets: each opens with the
// visual arguments, colours and label texts are converted (a failed one left
// out), geometry is given at its tripled size, labels follow the label mode.
#pragma once
#include <X11/Intrinsic.h>

constexpr int control_arg_capacity = 40;

struct control_args {
    Widget converter;               // widget the conversions are made for
    Arg args[control_arg_capacity]; // the list
    int n;                          // entries in use
};

// A fresh list (visual arguments first) converting for converter.
void begin_args(control_args& a, Widget converter);
// A literal value.
void put(control_args& a, const char* name, XtArgVal value);
// A colour by name.
void put_colour(control_args& a, const char* name, const char* colour);
// The label text as a compound string.
void put_label(control_args& a, const char* text);
// The label resource: font entry 0 in text mode, else labelType XmPIXMAP
// (followed by the "QELM_SPACE" placeholder when dimmed is set).
void put_label_resource(control_args& a, bool dimmed = false);
// A font list entry of font_lists.
void put_font(control_args& a, int entry);

using creator = Widget (*)(Widget, String, ArgList, Cardinal);
// Substitutes label pictures, creates the widget and, unless a menu pane, manages it.
Widget make_widget(creator create, Widget parent, const char* name, control_args& a, bool manage = true);
// Sets values through a list that opens with the visual arguments.
void set_values(Widget w, control_args& a);

// Place and size, pixels (a width or height of 0 is left out).
void put_geometry(control_args& a, int x, int y, int width = 0, int height = 0);
// A dialog shell named name, titled title, at x, y and width x height pixels.
Widget create_dialog_shell(Widget parent, const char* name, const char* title, int x, int y, int width, int height);

// The resources of a dialog's top widget: Papaya Whip, kept managed by its
// buttons, placed by the program at its default place from the constants
// a and b (put_default_place), growing with its children from width x
// height pixels.
void put_dialog_top(control_args& args, int a, int b, int width, int height);

// The resources of a view window's board (Magnify, Line): no margins, kept
// managed by the program, placed by the default rule with a and b, resized
// freely from width x height pixels.
void put_view_board(control_args& args, int a, int b, int width, int height);

// The default place of a width x height dialog from its constants a and b
// (see dialog_position), kept on the screen, as the widget's x and y,
// unless "-no_default_win_pos".
void put_default_place(control_args& args, int a, int b, int width, int height);

// Common resources by kind of widget.
void put_caption(control_args& a, const char* text);
void put_toggle_look(control_args& a);
// A dialog's text field: black on white in the medium font, sunken by 3 pixels.
void put_text_field_look(control_args& a);
void put_menu_item_look(control_args& a);

// The userData of a widget.
long user_data_of(Widget w);

// Parts of the builder, in creation order.
void build_colour_scheme_caption(Widget form);
void build_colour_scheme_box(Widget form);
void build_contrast_field(Widget form, bool maximum);
void build_colour_bar_and_slider(Widget form);
void build_magnification(Widget form, bool caption);
void build_magnify_mode(Widget form);
Widget build_menus(Widget form);
void build_scale(Widget form);
void finish_menus(Widget menu_bar);

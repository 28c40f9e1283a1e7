// The Statistics window: box-size fields and the read-only fields that
// update_statistics fills, on a bulletin board under its own dialog shell.
#include "ui/views/statistics_window.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/converters.h"
#include "ui/support/field_callbacks.h"
#include "ui/support/widget_args.h"
#include "ui/views/state.h"
#include "ui/views/xstate.h"

namespace {
// Decides which maker builds a row and how: box_field differs from field in staying editable, and
// the two label kinds differ in alignment.
enum class kind { field, box_field, label_begin, label_end, button };

// A field row needs a store, since make_field writes through it without a test; label and button
// rows need a text instead.
struct stat_widget {
    const char* name;
    kind k;
    const char* text;  // label text; null for fields
    int x, y, width, height;
    Widget* store;     // module variable of a field; null for labels and the button
};

// Widgets are created in this order, but their places come from the coordinates. Captions end at
// 30 + 360 = 390, 15 short of the fields at 405; the second column ends at 600 + 174 = 774, just
// before the units at 780. The four statistics are 90 apart and 69 high, which leaves gaps of 21.
// A wider entry must still fit the board's 969 x 858.
const stat_widget stat_widgets[] = {
    {"cmass_y_mm", kind::field, nullptr, 600, 345, 174, 69, &cmass_y_mm},
    {"cmass_y_pixels", kind::field, nullptr, 600, 240, 174, 69, &cmass_y_pixels},
    {"label49", kind::label_begin, "mm", 780, 345, 150, 66, nullptr},
    {"label48", kind::label_begin, "Pixels", 780, 240, 150, 66, nullptr},
    {"cmass_x_mm", kind::field, nullptr, 405, 345, 174, 69, &cmass_x_mm},
    {"cmass_x_pixels", kind::field, nullptr, 405, 240, 174, 69, &cmass_x_pixels},
    {"stat_sdev", kind::field, nullptr, 405, 750, 264, 69, &stat_sdev},
    {"stat_avg", kind::field, nullptr, 405, 660, 264, 69, &stat_avg},
    {"label46", kind::label_end, "Std. Deviation:", 30, 750, 360, 66, nullptr},
    {"label44", kind::label_end, "Box Size:", 30, 90, 360, 66, nullptr},
    {"cmass_box_x", kind::box_field, nullptr, 405, 90, 114, 69, &cmass_box_x},
    {"cmass_box_y", kind::box_field, nullptr, 600, 90, 114, 69, &cmass_box_y},
    {"label45", kind::label_begin, "Pixels", 780, 90, 150, 66, nullptr},
    {"label43", kind::label_end, "X", 534, 90, 45, 66, nullptr},
    {"label40", kind::label_end, "Center of Mass:", 30, 240, 360, 66, nullptr},
    {"pushButton31", kind::button, "Close", 759, 714, 165, 102, nullptr},
    {"label42", kind::label_end, "Average:", 30, 660, 360, 66, nullptr},
    {"label47", kind::label_end, "Min:", 30, 480, 360, 66, nullptr},
    {"stat_min", kind::field, nullptr, 405, 480, 264, 69, &stat_min},
    {"label50", kind::label_end, "Max:", 30, 570, 360, 66, nullptr},
    {"stat_max", kind::field, nullptr, 405, 570, 264, 69, &stat_max},
};

// Builds one text field and publishes it through the row's store, which is how update_statistics
// and statistics_box_field find it.
void make_field(Widget parent, const stat_widget& s)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNvalue, reinterpret_cast<XtArgVal>(""));
    // This stops typing by the user, while the program can still set the text. Box fields keep
    // Motif's default, editable.
    if (s.k == kind::field) put(a, XmNeditable, False);
    put_geometry(a, s.x, s.y, s.width, s.height);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNbottomShadowColor, "Black");
    put_font(a, 2);
    put(a, XmNhighlightThickness, 0), put(a, XmNmarginHeight, 12), put(a, XmNmarginWidth, 6);
    put(a, XmNshadowThickness, 3);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNforeground, "Black");
    Widget w = *s.store = make_widget(XmCreateTextField, parent, s.name, a);
    // Added after creation, so the initial value does not pass through it. Motif also runs this
    // callback for text set by the program, so it has to let through what update_statistics shows,
    // such as 1.2346e+06 for 1234567.
    XtAddCallback(w, XmNmodifyVerifyCallback, numeric_modifyVerifyCb, nullptr);
}

void make_label(Widget parent, const stat_widget& s)
{
    widget_args a;
    begin_args(a, parent);
    put_colour(a, XmNbackground, "Papaya Whip");
    // Captions are pushed right, against the field they name; units start at the left, next to the
    // field they follow.
    put(a, XmNalignment, s.k == kind::label_begin ? XmALIGNMENT_BEGINNING : XmALIGNMENT_END);
    put_label(a, s.text);
    // Keeps the table's width whatever the text measures; alignment needs that spare width to have
    // an effect.
    put(a, XmNrecomputeSize, False);
    put_geometry(a, s.x, s.y, s.width, s.height);
    put_label_resource(a);
    put(a, XmNmarginHeight, 12);
    put_colour(a, XmNforeground, "Black");
    make_widget(XmCreateLabel, parent, s.name, a);
}

void make_close_button(Widget parent, const stat_widget& s)
{
    widget_args a;
    begin_args(a, parent);
    // Keyboard traversal passes over the button, so Tab stays among the text fields.
    put(a, XmNtraversalOn, False);
    put_label(a, s.text);
    put_geometry(a, s.x, s.y, s.width, s.height);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
    Widget w = make_widget(XmCreatePushButton, parent, s.name, a);
    XtAddCallback(w, XmNactivateCallback, statistics_close_activateCb, nullptr);
}
}  // namespace

Widget create_statistics_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    // Xt would otherwise initialise a class when its first widget is made. Doing it here runs the
    // class set-up, where toolkits register their own converters, before any arguments are
    // gathered; a class that is already initialised is left alone.
    for (WidgetClass c : {xmDialogShellWidgetClass, xmBulletinBoardWidgetClass, xmTextFieldWidgetClass,
                          xmLabelWidgetClass, xmPushButtonWidgetClass})
        XtInitializeWidgetClass(c);
    Widget shell = create_dialog_shell(parent, "qelmStat", "Qelm Statistics", 2343, 1017, 969, 858);
    widget_args a;
    begin_args(a, shell);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    // With XmNautoUnmanage on, a bulletin board in a dialog hides itself when a button in it is
    // activated; here that is left to the Close callback. With XmNdefaultPosition on, it would
    // centre itself over its parent and override the place given below.
    put(a, XmNautoUnmanage, False), put(a, XmNdefaultPosition, False);
    put(a, XmNresizePolicy, XmRESIZE_GROW), put(a, XmNnoResize, False);
    put_default_place(a, 2550, 1416, 969, 858);
    put(a, XmNwidth, 969), put(a, XmNheight, 858);
    Widget work = nullptr;
    // The top widget goes to statWindow, which is what gets shown and hidden, while the table's
    // widgets go into work.
    statWindow = make_dialog_top(XmCreateBulletinBoard, shell, "statWindow", a, 969, 858, &work);
    for (const stat_widget& s : stat_widgets) {
        if (s.k == kind::field || s.k == kind::box_field) make_field(work, s);
        else if (s.k == kind::button) make_close_button(work, s);
        else make_label(work, s);
    }
    return statWindow;
}

void statistics_close_activateCb(Widget, XtPointer, XtPointer)
{
    // Unmanaging destroys nothing: the field pointers stay valid and statistics_box_field still
    // reads the box sizes while the window is hidden. The test covers a call before the window is
    // built.
    if (statWindow) XtUnmanageChild(statWindow);
}

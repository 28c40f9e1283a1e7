/*
 * Builds the argument lists that widgets are made from, and makes dialog shells and tops with
 * them. A builder starts a list with begin_args, appends entries with the put routines and hands
 * it to make_widget or set_values. For a dialog, put_default_place also records the chosen box in
 * the list, and make_dialog_top reads it back to decide between a plain top and a form with a
 * scrolled work area. Default places depend on the screen size, the position deltas and
 * dialog_plan, so those must be set before a dialog's list is filled.
 */
#include "ui/support/widget_args.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include "core/display_settings.h"
#include "core/window_start.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/frames.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/placement.h"
#include "ui/support/resources.h"
#include "ui/support/state.h"
#include "ui/support/text_fields.h"

// The put routines append at n, so this must run before the first of them; it also makes a used
// list fresh. place is left alone, since it is read only while placed is true.
void begin_args(widget_args& a, Widget converter)
{
    a.converter = converter;
    a.n = 0;
    a.placed = false;
    add_visual_args(&a.n, a.args);
}

void put(widget_args& a, const char* name, XtArgVal value) { add_arg(a.args, &a.n, name, value); }

void put_colour(widget_args& a, const char* name, const char* colour)
{
    add_colour_arg(a.converter, a.args, &a.n, name, colour);
}

void put_label(widget_args& a, const char* text)
{
    Boolean ok = False;
    long value = convert_resource(a.converter, text, XmRXmString, 0, &ok);
    add_converted_arg(a.args, &a.n, XmNlabelString, value, ok);
}

void put_font(widget_args& a, int entry) { put(a, XmNfontList, reinterpret_cast<XtArgVal>(font_lists[entry])); }

void put_label_resource(widget_args& a, bool dimmed)
{
    if (label_pixmap_mode != 1) {
        put_font(a, 0);
        return;
    }
    // Only the type is put here; make_widget runs apply_label_pixmaps over the finished list to
    // bring in the picture.
    put(a, XmNlabelType, XmPIXMAP);
    if (dimmed) put(a, "QELM_SPACE", 0);
}

void put_geometry(widget_args& a, int x, int y, int width, int height)
{
    put(a, XmNx, x);
    put(a, XmNy, y);
    if (width) put(a, XmNwidth, width);
    if (height) put(a, XmNheight, height);
}

Widget create_dialog_shell(Widget parent, const char* name, const char* title, int x, int y, int width, int height)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNtitle, reinterpret_cast<XtArgVal>(title));
    put_geometry(a, x, y, width, height);
    Widget shell = XtCreatePopupShell(name, xmDialogShellWidgetClass, parent, a.args, Cardinal(a.n));
    watch_frame(shell);
    return shell;
}

Widget make_widget(creator create, Widget parent, const char* name, widget_args& a, bool manage)
{
    apply_label_pixmaps(a.args, a.n);
    Widget w = create(parent, const_cast<char*>(name), a.args, Cardinal(a.n));
    // A dialog's top must come through with manage false: managing a child of a dialog shell pops
    // the shell up.
    if (manage) XtManageChild(w);
    return w;
}

void set_values(Widget w, widget_args& a) { XtSetValues(w, a.args, Cardinal(a.n)); }

void put_dialog_top(widget_args& args, int a, int b, int width, int height)
{
    put_colour(args, XmNbackground, "Papaya Whip");
    put_colour(args, XmNforeground, "Black");
    // Motif would otherwise unmanage the dialog as soon as one of its buttons is activated.
    put(args, XmNautoUnmanage, False);
    // Without this a bulletin board centres itself over its parent and the x and y put below have
    // no effect.
    put(args, XmNdefaultPosition, False);
    put(args, XmNresizePolicy, XmRESIZE_GROW);
    put(args, XmNnoResize, False);
    put_default_place(args, a, b, width, height);
    // The full layout size goes in even where the box is smaller; make_dialog_top then overrides
    // it for the top and leaves it for the work area.
    put(args, XmNwidth, width);
    put(args, XmNheight, height);
}

window_box dialog_box(int x, int y, int width, int height)
{
    return fit_dialog(screen_width, screen_height, win_pos_delta_y, x, y, width, height, dialog_scroll_room);
}

void put_default_place(widget_args& args, int a, int b, int width, int height)
{
    // Leaves placed false, so make_dialog_top falls back to dialog_box at 0, 0 for the size, and
    // the list gets no x or y.
    if (no_default_win_pos) return;
    int x = 0, y = 0;
    dialog_position(screen_width, win_pos_delta_x, win_pos_delta_y, a, b, &x, &y);
    window_box box = place_dialog(screen_width, screen_height, win_pos_delta_y, dialog_plan, x, y, width, height,
                                  dialog_scroll_room);
    put(args, XmNx, box.x);
    put(args, XmNy, box.y);
    args.placed = true;
    args.place = box;
}

void put_view_board(widget_args& args, int a, int b, int width, int height)
{
    put(args, XmNmarginWidth, 0), put(args, XmNmarginHeight, 0);
    put(args, XmNautoUnmanage, False), put(args, XmNdefaultPosition, False);
    put(args, XmNresizePolicy, XmRESIZE_ANY);
    int x = 0, y = 0;
    dialog_position(screen_width, win_pos_delta_x, win_pos_delta_y, a, b, &x, &y);
    // Worked out even under no_default_win_pos, because the board's width and height are taken
    // from the box as well.
    window_box box = place_view(screen_width, screen_height, win_pos_delta_y, dialog_plan, x, y, width, height);
    if (!no_default_win_pos) put(args, XmNx, box.x), put(args, XmNy, box.y);
    put(args, XmNwidth, box.width), put(args, XmNheight, box.height);
}

namespace {

// A scrolled window filling the form top, scrolling its work area itself.
Widget make_dialog_scroller(Widget top)
{
    widget_args a;
    begin_args(a, top);
    put_colour(a, XmNbackground, "Papaya Whip");
    // Automatic scrolling makes Motif create the clip window and both bars itself, which
    // style_scroll_bars and dialog_scroller count on.
    put(a, XmNscrollingPolicy, XmAUTOMATIC);
    put(a, XmNscrollBarDisplayPolicy, XmAS_NEEDED);
    put(a, XmNshadowThickness, 0);
    put(a, XmNspacing, 0);
    put(a, XmNtopAttachment, XmATTACH_FORM), put(a, XmNbottomAttachment, XmATTACH_FORM);
    put(a, XmNleftAttachment, XmATTACH_FORM), put(a, XmNrightAttachment, XmATTACH_FORM);
    Widget scroller = make_widget(XmCreateScrolledWindow, top, "dialogScroller", a);
    style_scroll_bars(scroller);
    Widget bar = nullptr;
    XtVaGetValues(scroller, XmNverticalScrollBar, &bar, nullptr);
    // dialog_scroll_room is computed from this width, so the bar must have it whatever
    // style_scroll_bars set.
    if (bar) XtVaSetValues(bar, XmNwidth, dialog_scroll_bar, nullptr);
    XtVaGetValues(scroller, XmNhorizontalScrollBar, &bar, nullptr);
    if (bar) XtVaSetValues(bar, XmNheight, dialog_scroll_bar, nullptr);
    return scroller;
}

}  // namespace

Widget dialog_scroller(Widget work)
{
    // The work area's parent is the scrolled window's clip window.
    Widget clip = work ? XtParent(work) : nullptr;
    // For a dialog that fitted, work is the top itself and this is the shell's parent, which the
    // class test below is there to reject.
    Widget scroller = clip ? XtParent(clip) : nullptr;
    return scroller && XmIsScrolledWindow(scroller) ? scroller : nullptr;
}

Widget make_dialog_top(creator create, Widget shell, const char* name, widget_args& a, int width, int height,
                       Widget* work)
{
    window_box box = a.placed ? a.place : dialog_box(0, 0, width, height);
    if (!box.scrolled) return *work = make_widget(create, shell, name, a, false);
    // The top keeps every resource of the list (its place among them) but
    // has the size that fits and no margins; a form, so that the scrolled
    // window follows its edges when the window is resized.
    widget_args top_args = a;
    // Xt lets a later entry override an earlier one of the same name, so the copy is changed by
    // appending. That takes five more places, so the caller's list may hold at most 35 of the 40.
    put(top_args, XmNmarginWidth, 0), put(top_args, XmNmarginHeight, 0);
    put(top_args, XmNresizePolicy, XmRESIZE_NONE);
    put(top_args, XmNwidth, box.width), put(top_args, XmNheight, box.height);
    Widget top = make_widget(XmCreateForm, shell, name, top_args, false);
    // The work area is the dialog's layout as specified, at 0, 0 in the
    // scrolled window, not a dialog's own top.
    widget_args work_args = a;
    put(work_args, XmNx, 0), put(work_args, XmNy, 0);
    put(work_args, XmNdialogStyle, XmDIALOG_WORK_AREA);
    *work = make_widget(create, make_dialog_scroller(top), "dialogWork", work_args, true);
    return top;
}

void put_caption(widget_args& a, const char* text)
{
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNalignment, XmALIGNMENT_CENTER);
    put_label(a, text);
}

void put_text_field_look(widget_args& a)
{
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "Black");
    put(a, XmNshadowThickness, 3);
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 12);
    put(a, XmNmarginWidth, 6);
    put_font(a, 2);
}

void put_toggle_look(widget_args& a)
{
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put(a, XmNindicatorSize, 42);
    put_colour(a, XmNselectColor, "#729fff");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
}

void put_menu_item_look(widget_args& a)
{
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
}

long user_data_of(Widget w)
{
    // Stays null for a null widget, which then gives 0.
    XtPointer data = nullptr;
    if (w) XtVaGetValues(w, XmNuserData, &data, nullptr);
    // The number travels in the pointer itself, so a stored 3 comes back as 3.
    return long(reinterpret_cast<intptr_t>(data));
}

#include "ui/support/widget_args.h"

#include <Xm/DialogS.h>
#include <Xm/Xm.h>

#include "core/settings.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/placement.h"
#include "ui/support/resources.h"

void begin_args(widget_args& a, Widget converter)
{
    a.converter = converter;
    a.n = 0;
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
    return XtCreatePopupShell(name, xmDialogShellWidgetClass, parent, a.args, Cardinal(a.n));
}

Widget make_widget(creator create, Widget parent, const char* name, widget_args& a, bool manage)
{
    apply_label_pixmaps(a.args, a.n);
    Widget w = create(parent, const_cast<char*>(name), a.args, Cardinal(a.n));
    if (manage) XtManageChild(w);
    return w;
}

void set_values(Widget w, widget_args& a) { XtSetValues(w, a.args, Cardinal(a.n)); }

void put_dialog_top(widget_args& args, int a, int b, int width, int height)
{
    put_colour(args, XmNbackground, "Papaya Whip");
    put_colour(args, XmNforeground, "Black");
    put(args, XmNautoUnmanage, False);
    put(args, XmNdefaultPosition, False);
    put(args, XmNresizePolicy, XmRESIZE_GROW);
    put(args, XmNnoResize, False);
    put_default_place(args, a, b, width, height);
    put(args, XmNwidth, width);
    put(args, XmNheight, height);
}

void put_default_place(widget_args& args, int a, int b, int width, int height)
{
    if (no_default_win_pos) return;
    int x = 0, y = 0;
    dialog_position(screen_width, win_pos_delta_x, win_pos_delta_y, a, b, &x, &y);
    keep_on_screen(screen_width, screen_height, width, height, &x, &y);
    put(args, XmNx, x);
    put(args, XmNy, y);
}

void put_view_board(widget_args& args, int a, int b, int width, int height)
{
    put(args, XmNmarginWidth, 0), put(args, XmNmarginHeight, 0);
    put(args, XmNautoUnmanage, False), put(args, XmNdefaultPosition, False);
    put(args, XmNresizePolicy, XmRESIZE_ANY);
    put_default_place(args, a, b, width, height);
    put(args, XmNwidth, width), put(args, XmNheight, height);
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
    XtPointer data = nullptr;
    if (w) XtVaGetValues(w, XmNuserData, &data, nullptr);
    return long(reinterpret_cast<intptr_t>(data));
}

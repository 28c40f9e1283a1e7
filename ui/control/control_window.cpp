#include "ui/control/control_window.h"

#include <Xm/Form.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdlib>

#include "core/quit.h"
#include "core/window_start.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/build.h"
#include "ui/control/rules.h"
#include "ui/control/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/resources.h"
#include "ui/support/state.h"

namespace {

Widget create_shell(Widget parent)
{
    return create_dialog_shell(parent, "qelmControl", "Qelm Control", 1131, 177, control_layout_width,
                               control_layout_height);
}

// The form fills the shell; it is placed on the screen through the shell
// unless "-no_default_win_pos". *work receives the controls (the form
// itself where the layout fits the screen).
Widget create_form(Widget shell, Widget* work)
{
    widget_args a;
    begin_args(a, shell);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNmarginWidth, 0);
    put(a, XmNmarginHeight, 0);
    put(a, XmNautoUnmanage, False);
    put(a, XmNdefaultPosition, False);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    if (!no_default_win_pos) {
        window_box box =
            control_window_box(screen_width, screen_height, win_pos_delta_x, win_pos_delta_y, dialog_scroll_room);
        put(a, XmNx, box.x);
        put(a, XmNy, box.y);
    }
    return make_dialog_top(XmCreateForm, shell, "controlWindow", a, control_layout_width, control_layout_height,
                           work);
}

// The rows under the message area, where the working field stands.
constexpr int working_rows = 66;

// The working field: "Working..." while the program is busy, 3 pixels above the bottom.
void build_working_field(Widget form)
{
    widget_args a;
    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNshadowThickness, 0);
    put_font(a, 0);
    put(a, XmNx, 30);
    put(a, XmNy, 1461);
    put(a, XmNwidth, 492);
    put(a, XmNheight, 63);
    put_colour(a, XmNbottomShadowColor, "Black");
    put(a, XmNhighlightThickness, 0);
    put(a, XmNmarginHeight, 12);
    put(a, XmNeditable, False);
    put(a, XmNmarginWidth, 6);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNforeground, "Black");
    qelmworking_text = make_widget(XmCreateTextField, form, "qelmworking_text", a);
    begin_args(a, form);
    put(a, XmNbottomAttachment, XmATTACH_FORM);
    put(a, XmNleftAttachment, XmATTACH_FORM);
    put(a, XmNbottomOffset, 3);
    put(a, XmNleftOffset, 30);
    set_values(qelmworking_text, a);
}

// The message area follows all four edges of the form; below the scrolled
// controls of a window too short for the layout (message_rows above 0) it
// hangs from the bottom, message_rows high, and the controls end above it.
Widget build_message_area(Widget form, int message_rows)
{
    widget_args a;
    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNscrollingPolicy, XmAPPLICATION_DEFINED);
    put(a, XmNx, 9);
    put(a, XmNy, message_rows > 0 ? 0 : control_message_top);
    put(a, XmNwidth, 846);
    put(a, XmNheight, message_rows > 0 ? message_rows : 468);
    Widget scrolled = make_widget(XmCreateScrolledWindow, form, "scrolledWindow", a);
    begin_args(a, form);
    put(a, XmNtopAttachment, message_rows > 0 ? XmATTACH_NONE : XmATTACH_FORM);
    put(a, XmNbottomAttachment, XmATTACH_FORM);
    put(a, XmNleftAttachment, XmATTACH_FORM);
    put(a, XmNrightAttachment, XmATTACH_FORM);
    if (message_rows <= 0) put(a, XmNtopOffset, control_message_top);
    put(a, XmNbottomOffset, working_rows);
    put(a, XmNleftOffset, 9);
    put(a, XmNrightOffset, 12);
    set_values(scrolled, a);

    begin_args(a, scrolled);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put(a, XmNeditMode, XmMULTI_LINE_EDIT);
    put(a, XmNeditable, False);
    put_font(a, 2);
    put(a, XmNwordWrap, True);
    put(a, XmNscrollHorizontal, False);
    textwindow = make_widget(XmCreateText, scrolled, "textwindow", a);
    style_scroll_bars(XtParent(textwindow));
    return scrolled;
}

// On a screen too short for the layout, the menu bar stands fixed above the
// scrolled part, and the layout under it moves up by the bar's rows: what
// is attached to the form's top moves with its offset, what is placed by
// its y moves that, and what hangs from the bottom stays.
void keep_bar_above_layout(Widget bar, Widget work, Widget messages)
{
    widget_args a;
    begin_args(a, bar);
    put(a, XmNtopAttachment, XmATTACH_FORM), put(a, XmNtopOffset, 0);
    set_values(bar, a);
    Widget scroller = dialog_scroller(work);
    begin_args(a, scroller);
    put(a, XmNtopAttachment, XmATTACH_WIDGET), put(a, XmNtopWidget, reinterpret_cast<XtArgVal>(bar));
    put(a, XmNbottomAttachment, XmATTACH_WIDGET), put(a, XmNbottomWidget, reinterpret_cast<XtArgVal>(messages));
    put(a, XmNbottomOffset, 3);
    set_values(scroller, a);
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(work, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        unsigned char top = XmATTACH_NONE, bottom = XmATTACH_NONE;
        int offset = 0;
        Position y = 0;
        Widget c = children[i];
        XtVaGetValues(c, XmNtopAttachment, &top, XmNbottomAttachment, &bottom, XmNtopOffset, &offset, XmNy, &y,
                      nullptr);
        if (top == XmATTACH_FORM) XtVaSetValues(c, XmNtopOffset, offset - control_bar_height, nullptr);
        else if (bottom != XmATTACH_FORM) XtVaSetValues(c, XmNy, y - control_bar_height, nullptr);
    }
    // The layout keeps its width without the message area, which set it.
    XtVaSetValues(work, XmNwidth, control_layout_width, XmNheight, control_message_top - control_bar_height, nullptr);
}

// The message area's rows below the scrolled controls of a window height
// rows high: a third of what the bar and the working field leave, at most
// the layout's own.
int message_rows_below(int height)
{
    return std::max(90, std::min(468, (height - control_bar_height - working_rows) / 3));
}

// The automatic contrast's limits, the maximum first.
void show_limits(int cmin, int cmax, int exponent_form)
{
    if (exponent_form) {
        set_text_exp(cmax_textField, cmax);
        set_text_exp(cmin_textField, cmin);
    } else {
        set_text_int(cmax_textField, cmax);
        set_text_int(cmin_textField, cmin);
    }
}

}  // namespace

Widget create_control_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget shell = create_shell(parent);
    Widget form = nullptr;
    controlWindow = create_form(shell, &form);
    register_busy_window(&controlWindow);
    // Where the layout scrolls, the message area (where every load error and
    // refusal is written) and the working field stay in view below it.
    const bool scrolled = form != controlWindow;
    Dimension height = 0;
    XtVaGetValues(controlWindow, XmNheight, &height, nullptr);
    Widget below = scrolled ? controlWindow : form;
    build_magnification(form, true);
    build_colour_scheme_caption(form);
    build_working_field(below);
    Widget messages = build_message_area(below, scrolled ? message_rows_below(height) : 0);
    build_contrast_field(form, false);
    build_colour_scheme_box(form);
    build_contrast_field(form, true);
    build_colour_bar_and_slider(form);
    build_magnification(form, false);
    build_magnify_mode(form);
    Widget menu_bar = build_menus(scrolled ? controlWindow : form);
    build_scale(form);
    finish_menus(menu_bar);
    if (scrolled) keep_bar_above_layout(menu_bar, form, messages);
    landmark_bar = menu_bar;
    show_contrast_fields = show_limits;
    return controlWindow;
}

void exit_activateCb(Widget, XtPointer, XtPointer) { quit(1); }

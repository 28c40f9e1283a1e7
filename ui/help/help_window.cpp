#include "ui/help/help_window.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/PushB.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>

#include <string>

#include "core/display_settings.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/help/help_texts.h"
#include "ui/help/state.h"
#include "ui/support/converters.h"
#include "ui/support/label_pixmaps.h"
#include "ui/support/text_fields.h"
#include "ui/support/widget_args.h"

namespace {

// Xt names of the pages, in page order; the texts add "_Text".
const char* const page_names[help_page_count] = {
    "qelm_Help_Window",        "control_Help_Window",     "magnify_Help_Window",     "line_Help_Window",
    "load_Help_Window",        "save_Help_Window",        "histogram_Help_Window",   "image_header_Help_Window",
    "predictions_Help_Window", "statistics_Help_Window",  "settings_Help_Window",    "properties_Help_Window",
    "background_Help_Window",
};

// The manual page keeps its columns only in the monospaced font.
constexpr int manual_font = 8, page_font = 2;

Widget create_shell(Widget parent)
{
    return create_dialog_shell(parent, "qelmHelp", "Qelm Help", 2208, 363, 1482, 1404);
}

// The board sits 1917 pixels left of the screen's right edge and 867 below
// its top, on the 3-pixel grid, unless "-no_default_win_pos".
// The top board; *work receives the pages and the Close button.
Widget create_board(Widget shell, Widget* work)
{
    widget_args a;
    begin_args(a, shell);
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNhighlightColor, "Black");
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put(a, XmNmarginWidth, 30);
    put(a, XmNdefaultPosition, False);
    put(a, XmNresizePolicy, XmRESIZE_GROW);
    put(a, XmNdialogStyle, XmDIALOG_MODELESS);
    put_default_place(a, 1917, 867, 1542, 1404);
    put(a, XmNwidth, 1542), put(a, XmNheight, 1404);
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNmarginHeight, 12);
    return make_dialog_top(XmCreateBulletinBoard, shell, "qelm_helpDialog", a, 1542, 1404, work);
}

// A page's scrolled window, left unmanaged: only the chosen page is managed.
Widget create_page_window(Widget board, int page)
{
    widget_args a;
    begin_args(a, board);
    put(a, XmNborderWidth, 6);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNforeground, "Black");
    put_colour(a, XmNhighlightColor, "Black");
    put(a, XmNshadowThickness, 0);
    put_colour(a, XmNtopShadowColor, "Gray65");
    put_colour(a, XmNbottomShadowColor, "White");
    put(a, XmNscrollingPolicy, XmAPPLICATION_DEFINED);
    put(a, XmNscrollBarPlacement, XmBOTTOM_RIGHT);
    put(a, XmNspacing, 12);
    put(a, XmNx, 30), put(a, XmNy, 12), put(a, XmNwidth, 1443), put(a, XmNheight, 1200);
    return make_widget(XmCreateScrolledWindow, board, page_names[page], a, false);
}

// A page's read-only text, the work area of its scrolled window: the page's
// text and one newline more, inserted once and opened at the first line.
Widget create_page_text(Widget window, int page)
{
    widget_args a;
    begin_args(a, window);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNborderColor, "Black");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put(a, XmNeditMode, XmMULTI_LINE_EDIT);
    put(a, XmNeditable, False);
    put_font(a, page == help_manual_page ? manual_font : page_font);
    put(a, XmNwordWrap, True);
    put(a, XmNscrollHorizontal, False);
    std::string name = std::string(page_names[page]) + "_Text";
    Widget text = make_widget(XmCreateText, window, name.c_str(), a);
    XmTextInsert(text, XmTextGetLastPosition(text), const_cast<char*>(help_texts[page]));
    XmTextInsert(text, XmTextGetLastPosition(text), const_cast<char*>("\n"));
    XmTextShowPosition(text, 0);
    return text;
}

void create_close_button(Widget board)
{
    widget_args a;
    begin_args(a, board);
    put(a, XmNalignment, XmALIGNMENT_CENTER);
    put_label(a, "Close");
    put(a, XmNx, 1167), put(a, XmNy, 1266), put(a, XmNwidth, 174), put(a, XmNheight, 111);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_label_resource(a);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNforeground, "Black");
    Widget close = make_widget(XmCreatePushButton, board, "pushButton157", a);
    XtAddCallback(close, XmNactivateCallback, help_close_activateCb, nullptr);
}

}  // namespace

Widget create_help_window(Widget parent)
{
    if (label_pixmap_mode == 1) create_label_pixmaps(parent);
    register_converters(XtWidgetToApplicationContext(parent));
    XtInitializeWidgetClass(xmDialogShellWidgetClass);
    XtInitializeWidgetClass(xmBulletinBoardWidgetClass);
    XtInitializeWidgetClass(xmScrolledWindowWidgetClass);
    XtInitializeWidgetClass(xmPushButtonWidgetClass);
    Widget board = nullptr;
    qelm_helpDialog = create_board(create_shell(parent), &board);
    for (int page = 0; page < help_page_count; page++) {
        help_pages[page] = create_page_window(board, page);
        help_page_texts[page] = create_page_text(help_pages[page], page);
        style_scroll_bars(help_pages[page]);  // the text made its scroll bar in the page's window
    }
    create_close_button(board);
    return board;
}

void help_close_activateCb(Widget, XtPointer, XtPointer) { XtUnmanageChild(qelm_helpDialog); }

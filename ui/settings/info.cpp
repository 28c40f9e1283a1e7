// The Info window: the header text in a scrolled text, or an HDF5 file's
// objects in a list (image datasets in bold) whose double-click chooses the
// dataset to show.
#include "ui/settings/info.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/PanedW.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/detect.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/series.h"
#include "display/state.h"
#include "display/xstate.h"
#include "hdf5/header_lines.h"
#include "hdf5/reader.h"
#include "ui/load/callbacks.h"
#include "ui/settings/build_args.h"
#include "ui/settings/info_window.h"
#include "ui/settings/rules.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/support/converters.h"
#include "ui/support/widget_args.h"

namespace {

using args = widget_args;

constexpr size_t display_line = 1023; // characters of a list line shown
XmFontList list_fonts = nullptr;      // "MY_FONT" and "MY_BOLD_FONT"; made at the first filling

// The top form; *work receives the controls.
Widget create_form(Widget parent, Widget* work)
{
    Widget shell = create_dialog_shell(parent, "qelmInfo", "Qelm Info", 0, 0, 1101, 966);
    args a;
    begin_args(a, shell);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    put_default_place(a, 3720, 597, 1101, 966);
    put(a, XmNdefaultPosition, False);
    put(a, XmNwidth, 1101), put(a, XmNheight, 966);
    return make_dialog_top(XmCreateForm, shell, "infoWindow", a, 1101, 966, work);
}

// The text widget makes its own scroll bars inside an application-defined scrolled window, so the
// bars are styled after the text exists.
void build_text(Widget form)
{
    args a;
    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put(a, XmNscrollingPolicy, XmAPPLICATION_DEFINED);
    put_geometry(a, 30, 30, 1041, 795);
    ScrolledinfoWindow = make_widget(XmCreateScrolledWindow, form, "ScrolledinfoWindow", a);
    begin_args(a, ScrolledinfoWindow);
    put(a, XmNeditMode, XmMULTI_LINE_EDIT);
    put(a, XmNeditable, False);
    put(a, XmNwordWrap, True);
    put_font(a, 8);
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    infotext = make_widget(XmCreateText, ScrolledinfoWindow, "infotext", a);
    style_scroll_bars(ScrolledinfoWindow);
}

// XmCreateScrolledList wraps the list in a scrolled window and returns the list itself, unmanaged;
// fill_header_list manages it once there is a header to show.
Widget build_list(Widget form)
{
    args a;
    begin_args(a, form);
    put(a, XmNborderWidth, 0), put(a, XmNshadowThickness, 3), put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_geometry(a, 33, 33, 627, 711);
    Widget pane = make_widget(XmCreatePanedWindow, form, "rowcol", a);
    a.converter = pane, a.n = 0;  // the list's arguments carry no visual
    put(a, XmNpaneMaximum, 10000), put(a, XmNrefigureMode, True), put(a, XmNallowResize, True);
    put(a, XmNtraversalOn, False), put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put_colour(a, XmNbackground, "White");
    put_colour(a, XmNforeground, "Black");
    put_font(a, 2);
    put(a, XmNlistSizePolicy, XmRESIZE_IF_POSSIBLE);
    put(a, XmNscrollBarDisplayPolicy, XmSTATIC);
    put(a, XmNborderWidth, 0), put(a, XmNshadowThickness, 3);
    put(a, XmNscrollingPolicy, XmAUTOMATIC);
    put(a, XmNscrollBarPlacement, XmBOTTOM_RIGHT);
    put(a, XmNspacing, 6);
    put_geometry(a, 60, 60, 540, 669);
    infolist = XmCreateScrolledList(pane, const_cast<char*>("infolist"), a.args, Cardinal(a.n));
    XtAddCallback(infolist, XmNdefaultActionCallback, infolist_defaultActionCb, nullptr);
    // The list's parent is that scrolled window, which holds the bars.
    style_scroll_bars(XtParent(infolist));
    return pane;
}

// Adds attachments so that the controls follow a resized window. In a form of 1101 x 966 the text
// and button keep their built places: the text ends at 966 - 141 = 825, which is 30 + 795, and the
// button starts at 966 - 21 - 102 = 843.
void attach_children(Widget close, Widget pane)
{
    const XtArgVal form = XmATTACH_FORM;
    // A position is a percentage of the form's width by default: 41% of 1101 is about 451.
    set_resources(close, {{XmNtopAttachment, XmATTACH_NONE}, {XmNbottomAttachment, form}, {XmNbottomOffset, 21},
                   {XmNleftAttachment, XmATTACH_POSITION}, {XmNleftPosition, 41}, {XmNleftOffset, 0}});
    set_resources(ScrolledinfoWindow, {{XmNtopAttachment, form}, {XmNtopOffset, 30}, {XmNbottomAttachment, form},
                                {XmNbottomOffset, 141}, {XmNleftAttachment, form}, {XmNleftOffset, 30},
                                {XmNrightAttachment, form}, {XmNrightOffset, 30}});
    // The list pane's left side names no widget: it is held by the form.
    set_resources(pane, {{XmNtopAttachment, form}, {XmNtopOffset, 33}, {XmNbottomAttachment, form}, {XmNbottomOffset, 123},
                  {XmNleftAttachment, form}, {XmNleftOffset, 18}, {XmNrightAttachment, form}, {XmNrightOffset, 30}});
}

void clear_text()
{
    if (infotext) XmTextSetString(infotext, const_cast<char*>(""));
}

void show_text_view()
{
    if (!infotext) return;
    XtManageChild(infotext);
    XtManageChild(ScrolledinfoWindow);
}

// Does its work once, at the first filling with a list present. The tags must match those
// fill_header_list gives its strings, or the lines would not find their fonts.
void make_list_fonts()
{
    if (list_fonts || !infolist) return;
    XmFontListEntry plain = XmFontListEntryCreate(const_cast<char*>("MY_FONT"), XmFONT_IS_FONT, fonts[2]);
    XmFontListEntry bold = XmFontListEntryCreate(const_cast<char*>("MY_BOLD_FONT"), XmFONT_IS_FONT, fonts[0]);
    list_fonts = XmFontListAppendEntry(nullptr, plain);
    // Appending consumes the old font list and returns a new one, so the result must be stored.
    // The entries are copied, which is why they can be freed below.
    list_fonts = XmFontListAppendEntry(list_fonts, bold);
    XmFontListEntryFree(&plain);
    XmFontListEntryFree(&bold);
    XtVaSetValues(infolist, XmNfontList, list_fonts, nullptr);
}

// Position 0 appends at the end. The list keeps its own copies, so the strings are freed here, and
// the emptied vector can take the next batch.
void add_items(std::vector<XmString>& items)
{
    if (items.empty()) return;
    XmListAddItems(infolist, items.data(), int(items.size()), 0);
    for (XmString s : items) XmStringFree(s);
    items.clear();
}

// Appends text to the header view without its carriage returns: a header
// written with CR LF line ends would show a missing glyph at every line end.
void append_text(const char* text)
{
    if (!infotext || !text) return;
    std::string shown(text);
    // std::remove moves the kept characters forward and erase cuts off the rest, so CR LF becomes
    // a single LF.
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    // Inserting at the last position adds to what is already there, so callers clear the text
    // first for a new header.
    XmTextInsert(infotext, XmTextGetLastPosition(infotext), &shown[0]);
}

// Inserting at the end may leave the view scrolled down, so position 0 is brought back. XSync then
// gets the drawing requests handled by the server; False keeps the queued events.
void scroll_to_top_and_sync()
{
    if (infotext) XmTextShowPosition(infotext, 0);
    if (display) XSync(display, False);
}

}  // namespace

// The controls go under work, which create_form fills in, while the top widget is kept and
// returned. Attachments come last because they need the widgets made by build_text and build_list.
Widget create_info_window(Widget parent)
{
    register_converters(XtWidgetToApplicationContext(parent));
    Widget work = nullptr;
    infoWindow = create_form(parent, &work);
    Widget close = make_close_button(work, "pushButton28", 450, 843, true, info_close_activateCb);
    build_text(work);
    Widget pane = build_list(work);
    attach_children(close, pane);
    return infoWindow;
}

int info_window_shown() { return infoWindow && XtIsManaged(infoWindow); }

// Null text leaves the view empty, since append_text ignores it after the clearing.
void show_info_text(const char* text)
{
    clear_text();
    show_text_view();
    append_text(text);
    scroll_to_top_and_sync();
}

// Rebuilds the list with one item for each line ended by a newline: two ended lines give two items
// and no empty third. Without a list or a header it returns before touching either view.
void fill_header_list()
{
    const char* header = hdf5_header_text();
    if (!infolist || !header) return;
    // The text and its scrolled window give way to the list, which occupies much of the same area.
    XtUnmanageChild(infotext);
    XtUnmanageChild(ScrolledinfoWindow);
    make_list_fonts();
    XmListDeleteAllItems(infolist);
    std::vector<XmString> items;
    for (const char* line = header; const char* end = std::strchr(line, '\n'); line = end + 1) {
        std::string text(line, size_t(end - line));
        // Tested on the full line, before the cut below, so dimensions beyond character 1023 still
        // make the line bold.
        const char* tag = has_image_dims(text.c_str()) ? "MY_BOLD_FONT" : "MY_FONT";
        if (text.size() > display_line) text.resize(display_line);
        items.push_back(XmStringCreate(const_cast<char*>(text.c_str()), const_cast<char*>(tag)));
        // Items go in by tens: 23 lines make batches of 10, 10 and 3. The call after the loop adds
        // the remainder and does nothing when there is none.
        if (items.size() == 10) add_items(items);
    }
    add_items(items);
    XtManageChild(infolist);
}

// While infolist_defaultActionCb loads a chosen dataset the flag is 1 and the list is not rebuilt,
// so the user's selection and place in it are not lost.
void update_header_list()
{
    if (info_dataset_chosen != 1 && hdf5_header_text()) fill_header_list();
}

void show_info_window()
{
    show_window(infoWindow);
    // Cleared for either kind of file, so no former header stays in the text while the list is
    // shown.
    clear_text();
    if (file_type != format_hdf5) {
        show_text_view();
        append_text(image_header);
    } else {
        update_header_list();
    }
    scroll_to_top_and_sync();
}

void show_image_header(Widget, XtPointer, XtPointer) { show_info_window(); }

void info_close_activateCb(Widget, XtPointer, XtPointer)
{
    if (infoWindow) XtUnmanageChild(infoWindow);
}

// Joins the segments of the first line into a malloc'd string that the caller must free. Null
// means no string, no context or no segment; a single empty segment still gives an empty string.
char* xmstring_to_text(XmString string)
{
    XmStringContext context;
    if (!string || !XmStringInitContext(&context, string)) return nullptr;
    std::string text;
    bool any = false;
    char* segment = nullptr;
    XmStringCharSet tag = nullptr;
    XmStringDirection direction;
    Boolean separator = False;
    while (XmStringGetNextSegment(context, &segment, &tag, &direction, &separator)) {
        any = true;
        text += segment ? segment : "";
        // Each round allocates the segment and its tag for the caller; XtFree accepts null.
        XtFree(segment);
        XtFree(tag);
        if (separator) break;  // the first line only
    }
    XmStringFreeContext(context);
    return any ? strdup(text.c_str()) : nullptr;
}

// Goes from item text to object name to choose_hdf5_dataset, and loads only when each step
// succeeded.
void infolist_defaultActionCb(Widget, XtPointer, XtPointer call)
{
    const XmListCallbackStruct* cbs = static_cast<XmListCallbackStruct*>(call);
    if (!cbs) return;
    char* text = xmstring_to_text(cbs->item);
    if (!text) {
        std::printf("No such itemB: %d\n", cbs->item_position);
        std::fflush(stdout);
        return;
    }
    // name owns its characters, so the C string can be freed before the name is used.
    const std::string name = chosen_object_name(text);
    std::free(text);
    if (!choose_hdf5_dataset(name.c_str())) {
        // A cut name would choose another object.
        report_error("Dataset name longer than 79 characters: %s", name.c_str());
        return;
    }
    // Held at 1 just for this load, so update_header_list leaves the list standing. It must return
    // to 0, or later loads would not refresh the list.
    info_dataset_chosen = 1;
    load_from_fields();
    info_dataset_chosen = 0;
}

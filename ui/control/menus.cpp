// The menu bar: Help, File, View and Edit, each item opening its window.
#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/window_start.h"
#include "display/histogram.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/background/state.h"
#include "ui/control/build.h"
#include "ui/control/control_window.h"
#include "ui/control/rules.h"
#include "ui/control/state.h"
#include "ui/help/state.h"
#include "ui/load/file_list.h"
#include "ui/load/state.h"
#include "ui/predictions/state.h"
#include "ui/properties/state.h"
#include "ui/save/state.h"
#include "ui/settings/info_window.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"
#include "ui/views/histogram_plot.h"
#include "ui/views/profiles.h"
#include "ui/views/state.h"
#include "ui/views/views.h"
#include "ui/views/xstate.h"

namespace {

using callback = XtCallbackProc;

// The directory is listed again at each opening, so files added since the last time appear.
void fileload_activateCb(Widget, XtPointer, XtPointer)
{
    show_window(fc_dialog);
    list_files();
}
void filesave_activateCb(Widget, XtPointer, XtPointer) { show_window(saveWindow); }
void settings_activateCb(Widget, XtPointer, XtPointer) { show_window(settingWindow); }
void properties_activateCb(Widget, XtPointer, XtPointer) { show_window(propertyWindow); }
void predictions_activateCb(Widget, XtPointer, XtPointer) { show_window(predWindow); }
void statistics_activateCb(Widget, XtPointer, XtPointer) { show_window(statWindow); }

// Putting the cursor after the last character scrolls a long path so that its end is in view.
// Motif copies the string, so the caller may free or reuse its buffer afterwards; the cast is
// there only because the call takes a non-const pointer. A field that does not exist is ignored.
void set_field_at_end(Widget field, const char* text)
{
    if (!field) return;
    XmTextFieldSetString(field, const_cast<char*>(text));
    XmTextFieldSetInsertionPosition(field, XmTextFieldGetLastPosition(field));
}

// The Background window opens with the current image, in the Load window's
// directory, as its background file.
void background_activateCb(Widget, XtPointer, XtPointer)
{
    // XmTextFieldGetString hands over an allocated copy, which is freed here once the other field
    // has taken it. Without a Load directory field the Background directory stays as it was.
    if (fcdir_textField) {
        char* dir = XmTextFieldGetString(fcdir_textField);
        set_field_at_end(bgdir_textField, dir ? dir : "");
        XtFree(dir);
    }
    // file_basename changes its argument, so it works on a copy and image_filename keeps its full
    // path. The copy has the same size, so nothing is cut off; "run/a.img" leaves "a.img" in the
    // field.
    char name[sizeof image_filename];
    std::snprintf(name, sizeof name, "%s", image_filename);
    file_basename(name);  // the copy now holds the last component, or the whole name
    set_field_at_end(bgfile_textField, name);
    show_window(backgroundWindow);
}

void histimage_activateCb(Widget, XtPointer, XtPointer)
{
    show_window(lineWindow);
    // Offset and factor must be set before histogram_plot_bins, which works from them. plot_source
    // and current_histogram are left behind for later: a new contrast limit makes the contrast
    // code plot the same histogram again.
    hist_offset = image_hist_offset;
    hist_factor = image_hist_factor;
    plot_source = 0;
    current_histogram = image_histogram;
    int bins = histogram_plot_bins(contrast_max, hist_offset, hist_factor);
    draw_histogram(display, line_win, line_gc, line_font, image_histogram, bins, -1, -1, -1000);
}

// The region's histogram is counted and plotted by the Magnify window's own
// plot, which does nothing while no region has been magnified.
void histmagnify_activateCb(Widget, XtPointer, XtPointer)
{
    show_window(lineWindow);
    // The source is recorded before plotting, so that later changes of the contrast limits plot
    // the histogram again for the region too.
    plot_source = 1;
    plot_magnify_histogram();
}

// Adds to a list the caller has already begun, and creates nothing itself. The left-hand cascades
// stand edge to edge: File covers 6 to 129, View 129 to 276 and Edit 276 to 402, so a change of
// one width moves those after it.
void put_cascade_look(widget_args& a, const char* label, int x, int y, int w, int h, unsigned char alignment)
{
    put_colour(a, XmNbackground, "Papaya Whip");
    put_label(a, label);
    put(a, XmNx, x), put(a, XmNy, y), put(a, XmNwidth, w), put(a, XmNheight, h);
    put(a, XmNalignment, alignment);
    put_label_resource(a);
    put(a, XmNmarginHeight, 12);
    put_colour(a, XmNforeground, "Black");
}

// The parent is the menu that holds the cascade, the bar for a top-level menu or another pane for
// a nested one, as Motif requires. The pane cannot be opened from its cascade until attach_pane
// has joined them.
Widget make_pane(Widget parent, const char* name, int w, int h)
{
    widget_args a;
    begin_args(a, parent);
    put(a, XmNx, 0), put(a, XmNy, 0), put(a, XmNwidth, w), put(a, XmNheight, h);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNforeground, "Black");
    return make_widget(XmCreatePulldownMenu, parent, name, a, false);
}

// A negative user_data or margin_height means the resource is not set at all, so 0 remains usable
// as a real value, such as a page number. The callback gets null client data and has to read its
// code from the widget.
Widget make_item(Widget pane, const char* name, const char* label, callback cb, long user_data = -1,
                 int margin_height = -1)
{
    widget_args a;
    begin_args(a, pane);
    if (user_data >= 0) put(a, XmNuserData, user_data);
    put_label(a, label);
    if (margin_height >= 0) put(a, XmNmarginHeight, margin_height);
    put_menu_item_look(a);
    Widget item = make_widget(XmCreatePushButton, pane, name, a);
    XtAddCallback(item, XmNactivateCallback, cb, nullptr);
    return item;
}

// This link is what makes the cascade post the pane. The builders call it last, when the pane has
// its entries. The cast is needed because a resource list carries pointers as XtArgVal.
void attach_pane(Widget cascade, Widget pane)
{
    widget_args a;
    begin_args(a, cascade);
    put(a, XmNsubMenuId, reinterpret_cast<XtArgVal>(pane));
    set_values(cascade, a);
}

// A heading is a label and not a button, so it cannot be chosen; its grey text marks that. With
// XmNrecomputeSize off it keeps its 90 rows whatever the text measures, and fold_help_menu depends
// on that height.
Widget make_heading(Widget pane, const char* name, const char* label)
{
    widget_args a;
    begin_args(a, pane);
    put_colour(a, XmNbackground, "Peach Puff");
    put_colour(a, XmNborderColor, "Black");
    put(a, XmNhighlightThickness, 0);
    put_colour(a, XmNhighlightColor, "Black");
    put(a, XmNshadowThickness, 3);
    put_colour(a, XmNtopShadowColor, "Peach Puff");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    put(a, XmNalignment, XmALIGNMENT_BEGINNING);
    put(a, XmNmarginWidth, 0), put(a, XmNmarginHeight, 0), put(a, XmNmarginLeft, 6), put(a, XmNmarginTop, 0);
    put_label_resource(a);
    put_label(a, label);
    put(a, XmNrecomputeSize, False);
    put(a, XmNheight, 90);
    put_colour(a, XmNforeground, "Gray65");
    return make_widget(XmCreateLabel, pane, name, a);
}

// On a screen too short for the Help menu under the menu bar, its groups
// stand in two columns, Qelm and File beside View and Edit: the pane keeps
// the height of the taller column, and its tight packing starts the second
// column at the View heading, the first entry that does not fit under File.
void fold_help_menu(Widget pane, Widget second_column)
{
    WidgetList entries = nullptr;
    Cardinal count = 0;
    Dimension height = 0, shadow = 0, margin = 0, spacing = 0;
    XtVaGetValues(pane, XmNchildren, &entries, XmNnumChildren, &count, XmNheight, &height, XmNshadowThickness,
                  &shadow, XmNmarginHeight, &margin, XmNspacing, &spacing, nullptr);
    // The pane drops from under the bar, so the room needed is the window's top, its frame, the
    // bar and the pane together. If that ends on the screen, the single column stays.
    if (band_top(win_pos_delta_y) + frame_room + control_bar_height + height <= screen_height) return;
    // Each entry adds its height and one spacing, but a column has one gap fewer than entries, so
    // the sums start one spacing below zero. Three entries of 40 with spacing 3 give -3 + 43 + 43
    // + 43 = 126, which is 120 plus two gaps.
    int column[2] = {-spacing, -spacing};
    for (Cardinal i = 0, c = 0; i < count; i++) {
        // The heading itself already counts in the second column, and so does what follows it. If
        // it is not found, everything is summed into the first column and the height stays that of
        // the unfolded list.
        if (entries[i] == second_column) c = 1;
        Dimension h = 0;
        XtVaGetValues(entries[i], XmNheight, &h, nullptr);
        column[c] += h + spacing;
    }
    // Shadow and margin count at top and bottom. The first column has two headings and six items,
    // the second two headings and seven, so with items of equal height the pane leaves one item's
    // room under File. The View heading moves over because its 90 rows do not fit there; an item
    // as high as that, or more entries under Edit, would let it stay in the first column.
    const int folded = 2 * (shadow + margin) + std::max(column[0], column[1]);
    // With XmNresizeHeight off the pane keeps the folded height; otherwise it would grow back to
    // hold its entries in one column.
    XtVaSetValues(pane, XmNpacking, XmPACK_TIGHT, XmNresizeHeight, False, XmNheight, folded, nullptr);
}

Widget help_cascade = nullptr;     // the Help cascade, placed at the bar's right end at the end
Widget file_separator = nullptr;   // the File menu's separator

// The cascade is created before the others although it stands at the right; finish_menus gives it
// that place. The order of the table is the order in the menu, and the fold relies on View and
// Edit coming after Qelm and File.
void build_help_menu(Widget bar)
{
    widget_args a;
    begin_args(a, bar);
    put_cascade_look(a, "Help", 714, 6, 144, 63, XmALIGNMENT_BEGINNING);
    help_cascade = make_widget(XmCreateCascadeButton, bar, "controlhelpButton", a);
    Widget pane = make_pane(bar, "pulldownMenu", 282, 495);
    const struct {
        const char* name;
        const char* label;
        long page;  // -1 for a heading
    } entries[] = {
        {"label49", "Qelm", -1},
        {"pushButton4", "  Qelm", help_manual_page},
        {"pushButton2", "  Control", help_control_page},
        {"pushButton23", "  Magnify", help_magnify_page},
        {"pushButton24", "  Line", help_line_page},
        {"label50", "File", -1},
        {"pushButton25", "  Load", help_load_page},
        {"pushButton33", "  Save", help_save_page},
        {"label51", "View", -1},
        {"pushButton26", "  Histogram", help_histogram_page},
        {"pushButton104", "  Image Header", help_image_header_page},
        {"pushButton102", "  Predictions", help_predictions_page},
        {"pushButton123", "  Statistics", help_statistics_page},
        {"label52", "Edit", -1},
        {"pushButton124", "  Settings", help_settings_page},
        {"pushButton125", "  Properties", help_properties_page},
        {"pushButton133", "  Background", help_background_page},
    };
    // The heading is found by its label, so a new text in the table must be matched in the
    // comparison below, or the fold gets null and has no place to split.
    Widget view_heading = nullptr;
    for (const auto& e : entries) {
        if (e.page < 0) {
            Widget heading = make_heading(pane, e.name, e.label);
            if (std::strcmp(e.label, "View") == 0) view_heading = heading;
        } else {
            make_item(pane, e.name, e.label, help_activateCb, e.page);
        }
    }
    // The fold adds up the heights of the pane's children, so it has to wait until the last entry
    // exists.
    fold_help_menu(pane, view_heading);
    attach_pane(help_cascade, pane);
}

void build_file_menu(Widget bar)
{
    widget_args a;
    begin_args(a, bar);
    put_cascade_look(a, "File", 6, 6, 123, 63, XmALIGNMENT_END);
    Widget cascade = make_widget(XmCreateCascadeButton, bar, "cascadeButton", a);
    Widget pane = make_pane(bar, "pulldownMenu1", 165, 225);
    // This button is kept in a shared variable, unlike the other items, whose widgets are not
    // needed again here.
    fileLoadButton = make_item(pane, "fileLoadButton", "Load...", fileload_activateCb);
    make_item(pane, "fileSaveButton", "Save...", filesave_activateCb);
    begin_args(a, pane);
    put_colour(a, XmNtopShadowColor, "White");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    file_separator = make_widget(XmCreateSeparator, pane, "separator", a);
    make_item(pane, "pushButton14", "Exit...", exit_activateCb);
    attach_pane(cascade, pane);
}

void build_view_menu(Widget bar)
{
    widget_args a;
    begin_args(a, bar);
    put_cascade_look(a, "View", 129, 6, 147, 63, XmALIGNMENT_END);
    Widget cascade = make_widget(XmCreateCascadeButton, bar, "cascadeButton1", a);
    Widget pane = make_pane(bar, "pulldownMenu2", 399, 282);
    begin_args(a, pane);
    put_label(a, "Histogram");
    put(a, XmNmarginHeight, 6);
    put_menu_item_look(a);
    // Histogram is an entry of this pane and a cascade at once: it has the look of the plain items
    // but opens a second pane, whose parent is this one.
    Widget histogram = make_widget(XmCreateCascadeButton, pane, "cascadeButton2", a);
    Widget histogram_pane = make_pane(pane, "pulldownMenu3", 210, 150);
    make_item(histogram_pane, "pushButton15", "Image", histimage_activateCb);
    make_item(histogram_pane, "pushButton5", "Magnify", histmagnify_activateCb, -1, 6);
    attach_pane(histogram, histogram_pane);
    make_item(pane, "pushButton27", "Image Header...", show_image_header);
    make_item(pane, "pushButton30", "Predictions...", predictions_activateCb);
    make_item(pane, "pushButton32", "Statistics...", statistics_activateCb);
    attach_pane(cascade, pane);
}

void build_edit_menu(Widget bar)
{
    widget_args a;
    begin_args(a, bar);
    put_cascade_look(a, "Edit", 276, 6, 126, 63, XmALIGNMENT_END);
    Widget cascade = make_widget(XmCreateCascadeButton, bar, "cascadeButton3", a);
    Widget pane = make_pane(bar, "pulldownMenu4", 309, 219);
    make_item(pane, "pushButton13", "Settings...", settings_activateCb);
    make_item(pane, "pushButton7", "Properties...", properties_activateCb);
    make_item(pane, "pushButton6", "Background...", background_activateCb);
    attach_pane(cascade, pane);
}

}  // namespace

void help_activateCb(Widget w, XtPointer, XtPointer)
{
    // As an unsigned number a negative code becomes very large, so the single comparison with
    // help_page_count refuses it as well: -1 turns into the largest unsigned long.
    unsigned long page = static_cast<unsigned long>(user_data_of(w));
    // The pages share one window, so they are all taken down before the chosen one is put up.
    // After a bad code, or for a page that does not exist, the window still opens, with no page in
    // it.
    for (Widget p : help_pages)
        if (p) XtUnmanageChild(p);
    if (page < unsigned(help_page_count)) {
        if (Widget shown = help_pages[page]) {
            // A page shown for the first time is realized now, and opens at
            // its first line; one shown before keeps where it was left.
            const bool first = !XtIsRealized(shown);
            XtManageChild(shown);
            if (first && help_page_texts[page]) XmTextSetTopCharacter(help_page_texts[page], 0);
        }
    } else {
        report_warning("Bad user data.\n");
    }
    show_window(qelm_helpDialog);
}

Widget build_menus(Widget form)
{
    widget_args a;
    begin_args(a, form);
    put_colour(a, XmNbackground, "Papaya Whip");
    put_colour(a, XmNbottomShadowColor, "Gray40");
    // The bar must not shrink or grow around its cascades: its width comes from the attachments to
    // both sides of the form, and its height is control_bar_height, which the Help menu's fold and
    // the scrolled layout also reckon with.
    put(a, XmNresizeWidth, False), put(a, XmNresizeHeight, False);
    put(a, XmNmarginWidth, 0), put(a, XmNmarginHeight, 0);
    put(a, XmNx, 0), put(a, XmNy, 0), put(a, XmNwidth, 864), put(a, XmNheight, control_bar_height);
    Widget bar = make_widget(XmCreateMenuBar, form, "control_menuBar", a);
    begin_args(a, form);
    put(a, XmNleftAttachment, XmATTACH_FORM), put(a, XmNrightAttachment, XmATTACH_FORM);
    put(a, XmNleftOffset, 0), put(a, XmNrightOffset, 0);
    set_values(bar, a);
    build_help_menu(bar);
    build_file_menu(bar);
    build_view_menu(bar);
    build_edit_menu(bar);
    return bar;
}

// Runs after build_menus, which sets both widgets used here. XmNmenuHelpWidget sends the Help
// cascade to the right end of the bar.
void finish_menus(Widget bar)
{
    widget_args a;
    begin_args(a, bar);
    put(a, XmNmenuHelpWidget, reinterpret_cast<XtArgVal>(help_cascade));
    set_values(bar, a);
    begin_args(a, file_separator);
    // Positions count from 0, so 2 is the third place: Load is 0, Save 1, the separator 2 and Exit
    // 3. An item added before the separator needs a higher number here.
    put(a, XmNpositionIndex, 2);
    set_values(file_separator, a);
}

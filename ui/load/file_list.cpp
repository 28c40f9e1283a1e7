// The toolkit side of the file list and of a load: the list's contents and
// callbacks, the fields read into a load, and the window's first fields.
#include "ui/load/file_list.h"

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/load.h"
#include "core/load_rules.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/series.h"
#include "ui/load/callbacks.h"
#include "ui/load/listing.h"
#include "ui/load/load_path.h"
#include "ui/load/load_window.h"
#include "ui/load/pattern.h"
#include "ui/load/state.h"
#include "ui/support/widget_args.h"

namespace {

// The Directory text as a path prefix: white space around it removed, "./"
// when empty, else ending in "/".
std::string directory_prefix()
{
    std::string dir = trim_blanks(get_text_string(fcdir_textField));
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool names_directory(std::string path)
{
    std::vector<char> buffer(path.begin(), path.end());
    buffer.resize(path.size() + name_buffer_bytes, '\0');
    return path.size() < name_buffer_bytes && is_directory_entry(buffer.data(), buffer.size());
}

// Replaces the list's contents without letting it become empty, so that an
// entry selected before stays selected when it is listed again.
void replace_items(const std::vector<std::string>& items)
{
    std::vector<XmString> strings;
    strings.reserve(items.size());
    for (const std::string& item : items) strings.push_back(XmStringCreateLocalized(const_cast<char*>(item.c_str())));
    int old_count = 0;
    XtVaGetValues(fc_list, XmNitemCount, &old_count, nullptr);
    if (old_count >= 1) {
        if (old_count > 1) XmListDeleteItemsPos(fc_list, old_count - 1, 1);
        XmListReplaceItemsPos(fc_list, strings.data(), 1, 1);
        if (strings.size() > 1) XmListAddItems(fc_list, strings.data() + 1, int(strings.size() - 1), 2);
    } else {
        XmListAddItems(fc_list, strings.data(), int(strings.size()), 1);
    }
    for (XmString s : strings) XmStringFree(s);
}

void set_at_end(Widget field, const std::string& text) { set_text_string(field, text.c_str()); }

// True when path names the stack shown (the same file, however named).
bool names_shown_stack(const std::string& path)
{
    struct stat asked, shown;
    return image_loaded && total_slabs > 1 && stat(path.c_str(), &asked) == 0 && stat(image_filename, &shown) == 0 &&
           asked.st_dev == shown.st_dev && asked.st_ino == shown.st_ino;
}

// A whole number of the field into *value (which holds the value in
// force); a missing field keeps it. false after a refusal.
bool field_number(Widget field, const number_rule& rule, int* value)
{
    return !field || take_int_field(field, rule, *value, value);
}

// The Slab (1-based) and Slabs numbers into first_slab (0-based) and
// thickness; false when one is no whole number: refused with its message,
// and both fields show the slabs in force again.
bool slab_numbers(int* first_slab, int* thickness)
{
    int slab = saturating_add(current_slab, 1), slabs = slab_thickness;
    const Widget fields[] = {fcslab_textField, slabs_textField};
    const number_rule rules[] = {slab_rule(), slabs_rule()};
    int* values[] = {&slab, &slabs};
    for (int k = 0; k < 2; k++) {
        if (!fields[k]) continue;
        const std::string text = get_text_string(fields[k]);
        double v = 0;
        if (check_number(rules[k], text.c_str(), &v) != number_verdict::taken) {
            refuse_number_field(fields[k], rules[k], text, std::to_string(*values[k]));
            show_slab_settings();
            return false;
        }
        *values[k] = int(v);
    }
    *first_slab = slab == INT_MIN ? INT_MIN : slab - 1;
    *thickness = slabs;
    return true;
}

// Slabs that cannot be read are refused before anything is read, in the
// words the socket's slab commands use: below 1 always, beyond the stack
// when the fields name the stack shown. The slabs in force stay and come
// back into the fields. False when they fit.
bool refused_slab_fields(int first_slab, int thickness, bool shown_stack)
{
    const std::string fault = slab_range_fault(first_slab, thickness, shown_stack ? total_slabs : 0);
    if (fault.empty()) return false;
    print_message(fault.c_str());
    if (shown_stack) {
        take_back_slabs(first_slab, thickness);
        return true;
    }
    std::string refused = slab_span_text(first_slab, thickness);
    refused[0] = char(std::toupper(static_cast<unsigned char>(refused[0])));
    report_message("%s refused. It stays %s.", refused.c_str(), slab_span_text(current_slab, slab_thickness).c_str());
    show_slab_settings();
    return true;
}

}  // namespace

int list_files()
{
    if (!fc_list) return 0;
    std::vector<std::string> items;
    const int count = build_listing(get_text_string(fcdir_textField), get_text_string(fcpat_textField), items);
    if (count > 0) replace_items(items);
    return count;
}

void init_load_window()
{
    std::string pattern, directory;
    guess_pattern(image_filename, pattern, directory);
    set_at_end(fcpat_textField, pattern);
    if (directory.empty() || directory == ".") {
        const std::string cwd = current_directory("Pwd");
        if (!cwd.empty()) directory = cwd;
    }
    pattern = pattern_override(pattern);
    set_at_end(fcpat_textField, pattern);
    set_at_end(fcdir_textField, directory);
    list_files();
}

int load_from_fields()
{
    int group = group_size, first_slab = 0, thickness = 0;
    if (!field_number(fcgroup_textField, files_rule(), &group) || !slab_numbers(&first_slab, &thickness)) return -1;
    std::string path;
    const bool fits = build_load_path(get_text_string(fcdir_textField), get_text_string(fcfile_textField), path);
    if (refused_slab_fields(first_slab, thickness, fits && names_shown_stack(path))) return -1;
    group_size = group;
    current_slab = first_slab;
    slab_thickness = thickness;
    if (!fits) return report_error("Path too long: %.1000s", path.c_str());
    return load_path(path);
}

void show_slab_settings()
{
    set_text_int(fcslab_textField, saturating_add(current_slab, 1));
    set_text_int(slabs_textField, slab_thickness);
}

void load_activateCb(Widget, XtPointer, XtPointer) { load_from_fields(); }

void fields_nop_activateCb(Widget, XtPointer, XtPointer) {}

void list_activateCb(Widget, XtPointer, XtPointer) { list_files(); }
void fcdir_activateCb(Widget, XtPointer, XtPointer) { list_files(); }

void sort_activateCb(Widget w, XtPointer, XtPointer)
{
    const long data = user_data_of(w);
    if (data != 0 && data != 1) return;
    sort_by_name = int(data);
    list_files();
}

void fclist_browseSelectionCb(Widget, XtPointer, XtPointer call)
{
    auto* cb = static_cast<XmListCallbackStruct*>(call);
    char* text = nullptr;
    if (!cb || !XmStringGetLtoR(cb->item, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text) || !text) {
        report_warning("No such itemA: %d\n", cb ? cb->item_position : 0);
        return;
    }
    std::string entry = text;
    XtFree(text);
    std::string path = directory_prefix();
    if (entry == "../")
        parent_directory(path);
    else
        path += entry;
    std::vector<char> buffer(path.begin(), path.end());
    buffer.resize(path.size() + name_buffer_bytes, '\0');
    if (path.size() < name_buffer_bytes && is_directory_entry(buffer.data(), buffer.size())) {
        set_at_end(fcdir_textField, buffer.data());
        set_text_string(fcfile_textField, "");
        list_files();
        return;
    }
    if (!entry.empty() && std::strchr("*/=@", entry.back())) entry.pop_back();
    set_at_end(fcfile_textField, entry);
}

void fclist_defaultActionCb(Widget, XtPointer, XtPointer)
{
    if (!names_directory(directory_prefix() + get_text_string(fcfile_textField))) load_from_fields();
}

void fclist_singleSelectionCb(Widget, XtPointer, XtPointer) {}
void fclist_extendedSelectionCb(Widget, XtPointer, XtPointer) {}
void fclist_multipleSelectionCb(Widget, XtPointer, XtPointer) {}

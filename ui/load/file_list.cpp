// The toolkit side of the file list and of a load: the list's contents and
// callbacks, the fields read into a load, and the window's first fields.
#include "ui/load/file_list.h"

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <sys/stat.h>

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

// Slabs the stack shown does not hold are refused before anything is read:
// the slabs shown stay in force and in the fields. False when they fit.
bool slabs_beyond_shown_stack(int first_slab, int thickness)
{
    const std::string fault = slab_range_fault(first_slab, thickness, total_slabs);
    if (fault.empty()) return false;
    report_warning("%s\n", fault.c_str());
    take_back_slabs(first_slab, thickness);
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
    const load_numbers n = settle_load_numbers(get_text_int(fcgroup_textField), get_text_int(fcslab_textField),
                                               get_text_int(slabs_textField));
    if (n.reset_group) set_text_string(fcgroup_textField, "1");
    if (n.reset_slab) set_text_string(fcslab_textField, "1");
    if (n.reset_slabs) set_text_string(slabs_textField, "1");
    group_size = n.group;
    std::string path;
    const bool fits = build_load_path(get_text_string(fcdir_textField), get_text_string(fcfile_textField), path);
    if (fits && names_shown_stack(path) && slabs_beyond_shown_stack(n.slab - 1, n.slabs)) return -1;
    current_slab = n.slab - 1;
    slab_thickness = n.slabs;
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

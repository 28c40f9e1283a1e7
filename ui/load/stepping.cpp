// Next and previous: the next file of the list (or of the frame numbers), or
// the next group of slabs of a multi-slab file with "+Slabs"; the slab and
// stride controls; the movie player, which repeats a step from a timer.
#include <Xm/List.h>
#include <Xm/ToggleB.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/file_names.h"
#include "core/load_state.h"
#include "core/names.h"
#include "core/series.h"
#include "display/xstate.h"
#include "ui/load/callbacks.h"
#include "ui/load/load_path.h"
#include "ui/load/state.h"
#include "ui/support/text_fields.h"
#include "ui/support/widget_args.h"

namespace {

// The File field's name, or the current image's last path component when it is empty.
std::string current_name()
{
    std::string name = get_text_string(fcfile_textField);
    if (name.empty()) {
        const char* slash = std::strrchr(image_filename, '/');
        name = slash ? slash + 1 : image_filename;
    }
    return name;
}

int item_position(const std::string& name)
{
    XmString s = XmStringCreateLocalized(const_cast<char*>(name.c_str()));
    const int position = XmListItemPos(fc_list, s);
    XmStringFree(s);
    return position;
}

// The 1-based list position of name, trying its link entry ("name@") second;
// 0 when unlisted. A link's name keeps its "@" until it is loaded.
int list_position(std::string& name)
{
    if (int p = item_position(name)) return p;
    if (int p = item_position(name + "@")) {
        name += '@';
        return p;
    }
    return 0;
}

void select_entry(const std::string& name)
{
    XmString s = XmStringCreateLocalized(const_cast<char*>(name.c_str()));
    XmListSelectItem(fc_list, s, False);
    XmStringFree(s);
}

bool has_digit(const std::string& name) { return name.find_first_of("0123456789") != std::string::npos; }

// A list position as an int, or 0 (no entry) when it lies outside the int range.
int position_of(long long value) { return value >= 1 && value <= INT_MAX ? int(value) : 0; }

// A wanted list position for show_list_position: 0 below the list, INT_MAX beyond any.
int visible_position(long long wanted) { return wanted < 1 ? 0 : wanted > INT_MAX ? INT_MAX : int(wanted); }

// The entry at position, as a string; false when there is none.
bool entry_at(int position, std::string& entry)
{
    char* text = position >= 1 ? select_file_in_list(fc_list, position) : nullptr;
    if (!text) return false;
    entry = text;
    XtFree(text);
    return true;
}

void drop_link_mark(std::string& name)
{
    if (!name.empty() && (name.back() == '@' || name.back() == '*')) name.pop_back();
}

// The same file again at the slabs the Slab field now shows.
int reload_at_slab(std::string name)
{
    set_text_int(fcslab_textField, saturating_add(current_slab, 1));
    if (int p = list_position(name)) show_list_position(fc_list, p);
    select_entry(name);
    return load_from_fields();
}

// Names the file in the File field, loads it and selects its entry.
int load_named(std::string name)
{
    drop_link_mark(name);
    set_text_string(fcfile_textField, name.c_str());
    const int result = load_from_fields();
    select_entry(name);
    return result;
}

int negated(int value) { return value == INT_MIN ? INT_MAX : -value; }

// The stride the Stride field asks for (a negative one steps the other
// way). A refused text is said, and the field shows the stride in force
// again, which is kept.
int stride_from_field()
{
    if (stride_textField) take_int_field(stride_textField, stride_rule(), step_stride, &step_stride);
    return step_stride;
}

void set_label_pixmap(Widget button, unsigned long pixmap)
{
    if (button) XtVaSetValues(button, XmNlabelPixmap, Pixmap(pixmap), nullptr);
}

void remove_movie_timer()
{
    if (movie_timer) XtRemoveTimeOut(XtIntervalId(movie_timer));
    movie_timer = 0;
}

// The next step's timer: 5 ms plus the "-delay" pause, so that events are
// handled while the frame is shown.
void arm_movie_timer(XtTimerCallbackProc step, XtPointer client)
{
    Widget owner = imageWindow ? imageWindow : fc_dialog;
    const unsigned long interval = 5 + (unsigned long)(movie_delay > 0 ? (movie_delay + 999) / 1000 : 0);
    movie_timer = XtAppAddTimeOut(XtWidgetToApplicationContext(owner), interval, step, client);
}

}  // namespace

char* select_file_in_list(Widget list, int position)
{
    int count = 0;
    XtVaGetValues(list, XmNitemCount, &count, nullptr);
    if (position < 1 || position > count) return nullptr;
    XmListDeselectAllItems(list);
    XmListSelectPos(list, position, False);
    XmStringTable selected = nullptr;
    int selected_count = 0;
    XtVaGetValues(list, XmNselectedItems, &selected, XmNselectedItemCount, &selected_count, nullptr);
    if (selected_count < 1 || !selected) return nullptr;
    return XmCvtXmStringToCT(selected[0]);
}

void show_list_position(Widget list, int position)
{
    int top = 0, visible = 0, count = 0;
    XtVaGetValues(list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, XmNitemCount, &count, nullptr);
    if (position < 1)
        XmListSetPos(list, 1);
    else if (position > count)
        return;
    else if (position < top)
        XmListSetPos(list, position);
    else if (static_cast<long long>(position) >= static_cast<long long>(top) + visible)
        XmListSetBottomPos(list, position);
}

int step_to_next_image()
{
    std::string name = current_name();
    int step = stride_from_field();
    if (increment_slabs && total_slabs > 1) {
        int next = 0;
        if (next_slab_in_file(current_slab, step_stride, slab_thickness, total_slabs, &next)) {
            current_slab = next;
            return reload_at_slab(name);
        }
        current_slab = 0;
        set_text_string(fcslab_textField, "1");
        step = 1;
    }
    const int p = list_position(name);
    const long long wanted = static_cast<long long>(p) + step;
    const int target = p >= 1 ? position_of(wanted) : 0;
    std::string entry;
    if (target && entry_at(target, entry)) {
        name = entry;
    } else {
        if (!has_digit(name) || movie_forward) return -1;
        drop_link_mark(name);
        next_frame_name(name, step);
    }
    if (p >= 1) show_list_position(fc_list, visible_position(wanted));
    return load_named(name);
}

int step_to_previous_image()
{
    std::string name = current_name();
    int step = stride_from_field();
    if (increment_slabs && total_slabs > 1) {
        if (current_slab > 0) {
            current_slab = saturating_add(current_slab, negated(step_stride));
            return reload_at_slab(name);
        }
        current_slab = saturating_add(total_slabs, negated(slab_thickness));
        set_text_int(fcslab_textField, saturating_add(current_slab, 1));
        step = 1;
    }
    const int p = list_position(name);
    std::string remembered = name;
    drop_link_mark(remembered);
    if (p == 0) {
        if (movie_reverse) return -1;
        next_frame_name(name, negated(step));
    } else {
        const long long wanted = static_cast<long long>(p) - step;
        const int target = position_of(wanted);
        std::string entry;
        if (!target || !entry_at(target, entry)) {
            if (movie_reverse) return -1;
            drop_link_mark(name);
            next_frame_name(name, negated(step));
        } else if (entry.empty() || entry.back() == '/') {
            drop_link_mark(name);
            next_frame_name(name, negated(step));
            XmListDeselectAllItems(fc_list);
            XmListSelectPos(fc_list, p, False);
            if (movie_reverse) return -1;
        } else {
            name = entry;
        }
        show_list_position(fc_list, visible_position(wanted));
    }
    const int result = load_named(name);
    drop_link_mark(name);
    return name == remembered ? -1 : result;
}

void next_activateCb(Widget, XtPointer, XtPointer) { step_to_next_image(); }
void previous_activateCb(Widget, XtPointer, XtPointer) { step_to_previous_image(); }

// The arrows step from the Slabs field's number; a refused one steps nothing.
void slabs_arrow_activateCb(Widget w, XtPointer, XtPointer)
{
    if (!take_int_field(slabs_textField, slabs_rule(), slab_thickness, &slab_thickness)) return;
    const long direction = user_data_of(w);
    if (direction == 0) {
        const long long more = static_cast<long long>(slab_thickness) + 1;
        if (more > total_slabs) {
            slab_thickness = total_slabs;
            return;
        }
        slab_thickness = more < 1 ? 1 : int(more);
        set_text_int(slabs_textField, slab_thickness);
    } else if (direction == 1) {
        const long long fewer = static_cast<long long>(slab_thickness) - 1;
        if (fewer < 1) {
            slab_thickness = 1;
            return;
        }
        slab_thickness = int(fewer);
        set_text_int(slabs_textField, slab_thickness);
    }
    load_from_fields();
}

// Return loads when the number differs from the thickness in force; the
// load refuses what the stack cannot give.
void slabs_activateCb(Widget, XtPointer, XtPointer)
{
    int typed = slab_thickness;
    if (!take_int_field(slabs_textField, slabs_rule(), slab_thickness, &typed)) return;
    if (typed != slab_thickness) load_from_fields();
}

void stride_activateCb(Widget, XtPointer, XtPointer) { stride_from_field(); }

// On the toggle's final state: a press released outside the button leaves both unchanged.
void allslabs_valueChangedCb(Widget w, XtPointer, XtPointer call)
{
    auto* cb = static_cast<XmToggleButtonCallbackStruct*>(call);
    increment_slabs = cb ? (cb->set ? 1 : 0) : (XmToggleButtonGetState(w) ? 1 : 0);
}

namespace {

// One direction of the movie: its flag, its button and idle picture, its step.
struct movie_direction {
    int* playing;
    Widget* button;
    unsigned long* idle_pixmap;
    int (*step)();
    XtTimerCallbackProc timeout;
};

const movie_direction forward_movie{&movie_forward, &movie_pushButton, &movie_forward_pixmap, step_to_next_image,
                                    movie_forward_timeout};
const movie_direction reverse_movie{&movie_reverse, &movie_reverse_pushButton, &movie_reverse_pixmap,
                                    step_to_previous_image, movie_reverse_timeout};

void stop_movie(const movie_direction& m)
{
    *m.playing = 0;
    set_label_pixmap(*m.button, *m.idle_pixmap);
}

// One frame: the step, then the next step's timer, or the end of the movie.
void movie_frame(const movie_direction& m, XtPointer client)
{
    movie_timer = 0;
    if (!*m.playing) return;
    if (m.step() == -1)
        stop_movie(m);
    else if (*m.playing)
        arm_movie_timer(m.timeout, client);
}

// A press of a movie button: stops the other direction and starts this one,
// or stops this one when it plays.
void press_movie(const movie_direction& m, const movie_direction& other, XtPointer client)
{
    if (*other.playing) {
        remove_movie_timer();
        stop_movie(other);
    } else if (*m.playing) {
        remove_movie_timer();
        stop_movie(m);
        return;
    }
    *m.playing = 1;
    set_label_pixmap(*m.button, movie_stop_pixmap);
    movie_frame(m, client);
}

}  // namespace

void movie_activateCb(Widget, XtPointer client, XtPointer) { press_movie(forward_movie, reverse_movie, client); }
void movie_reverse_activateCb(Widget, XtPointer client, XtPointer) { press_movie(reverse_movie, forward_movie, client); }
void movie_forward_timeout(XtPointer client, XtIntervalId*) { movie_frame(forward_movie, client); }
void movie_reverse_timeout(XtPointer client, XtIntervalId*) { movie_frame(reverse_movie, client); }
void stop_movie_forward() { stop_movie(forward_movie); }
void stop_movie_reverse() { stop_movie(reverse_movie); }

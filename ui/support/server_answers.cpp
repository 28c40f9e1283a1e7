#include "ui/support/server_answers.h"

#include <X11/Xresource.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

// The atoms the toolkit (Xt's shells, Motif's display, window-manager hints,
// text widgets, compound text) interns one at a time during the set-up, the
// one the window placement follows the manager's frames by, and the Magnify
// moves' marker.
const char* const toolkit_atom_names[] = {
    "WM_PROTOCOLS",     "WM_DELETE_WINDOW",     "WM_TAKE_FOCUS",     "WM_STATE",         "WM_LOCALE_NAME",
    "WM_CLIENT_LEADER", "WM_WINDOW_ROLE",       "_MOTIF_WM_HINTS",   "_MOTIF_WM_INFO",   "_MOTIF_WM_OFFSET",
    "_MOTIF_WM_MESSAGES", "_MOTIF_WM_MENU",     "_MOTIF_DRAG_WINDOW", "_MOTIF_DRAG_PROXY_WINDOW",
    "_MOTIF_BINDINGS",  "_MOTIF_DEFAULT_BINDINGS", "_MOTIF_DESTINATION", "COMPOUND_TEXT",  "TEXT",
    "UTF8_STRING",      "STRING",               "FONT",              "AVERAGE_WIDTH",    "PIXEL_SIZE",
    "RESOLUTION_Y",     "Pixel Sets",           "Custom Init",       "Custom Data",      "CLIPBOARD",
    "TARGETS",          "_NET_WM_NAME",         "_NET_WM_ICON_NAME", "_NET_WM_PID",
    "_NET_FRAME_EXTENTS", magnify_move_marker_name,
};

struct keyboard_copy {
    Display* display = nullptr;  // whose map is held (null: none)
    bool on = false;
    int first = 0, count = 0, per_keycode = 0;
    KeySym* keysyms = nullptr;  // count * per_keycode, from keycode first
};
keyboard_copy keyboard;

using keyboard_mapping_fn = KeySym* (*)(Display*, KeyCode, int, int*);

keyboard_mapping_fn server_keyboard_mapping()
{
    static keyboard_mapping_fn next = reinterpret_cast<keyboard_mapping_fn>(dlsym(RTLD_NEXT, "XGetKeyboardMapping"));
    return next;
}

bool read_whole_map(Display* d)
{
    keyboard_mapping_fn ask = server_keyboard_mapping();
    if (!ask) return false;
    int min_code = 0, max_code = 0;
    XDisplayKeycodes(d, &min_code, &max_code);
    int per = 0;
    KeySym* map = ask(d, KeyCode(min_code), max_code - min_code + 1, &per);
    if (!map || per <= 0) {
        if (map) XFree(map);
        return false;
    }
    if (keyboard.keysyms) XFree(keyboard.keysyms);
    keyboard.display = d;
    keyboard.first = min_code;
    keyboard.count = max_code - min_code + 1;
    keyboard.per_keycode = per;
    keyboard.keysyms = map;
    return true;
}

// The held rows for keycodes first .. first + count - 1, in memory the caller frees with XFree.
KeySym* held_rows(int first, int count, int* per_keycode)
{
    if (first < keyboard.first || count <= 0 || first + count > keyboard.first + keyboard.count) return nullptr;
    size_t n = size_t(count) * size_t(keyboard.per_keycode);
    KeySym* rows = static_cast<KeySym*>(std::malloc(n * sizeof(KeySym)));
    if (!rows) return nullptr;
    std::memcpy(rows, keyboard.keysyms + size_t(first - keyboard.first) * size_t(keyboard.per_keycode),
                n * sizeof(KeySym));
    *per_keycode = keyboard.per_keycode;
    return rows;
}

}  // namespace

void intern_toolkit_atoms(Display* d)
{
    if (!d) return;
    constexpr int count = int(sizeof toolkit_atom_names / sizeof toolkit_atom_names[0]);
    Atom atoms[count];
    XInternAtoms(d, const_cast<char**>(toolkit_atom_names), count, False, atoms);
}

void answer_keyboard_map_locally(Display* d, bool on)
{
    keyboard.on = on && d;
    if (!keyboard.on && keyboard.keysyms) {
        XFree(keyboard.keysyms);
        keyboard = keyboard_copy{};
    }
    if (keyboard.on && keyboard.display != d) keyboard.display = nullptr;  // read at the first question
}

// Xlib's own XGetKeyboardMapping, answered from the held copy while that is
// on. The toolkit's libraries find this definition before Xlib's (it is in
// the program or in the windows' module they were loaded for); off, or for a
// question the copy cannot answer, the question goes to Xlib.
extern "C" KeySym* XGetKeyboardMapping(Display* d, KeyCode first, int count, int* per_keycode)
{
    if (keyboard.on && per_keycode && (keyboard.display == d || read_whole_map(d)))
        if (KeySym* rows = held_rows(first, count, per_keycode)) return rows;
    keyboard_mapping_fn ask = server_keyboard_mapping();
    return ask ? ask(d, first, count, per_keycode) : nullptr;
}

void prefer_no_preedit_area(Display* d)
{
    XrmDatabase ours = XrmGetStringDatabase("*preeditType: OnTheSpot,OverTheSpot,OffTheSpot,None");
    if (!ours) return;
    XrmDatabase display_db = XrmGetDatabase(d);
    XrmCombineDatabase(ours, &display_db, False);  // consumes ours; existing entries win
    XrmSetDatabase(d, display_db);
}

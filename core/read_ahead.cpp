#include "core/read_ahead.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/raw_layout.h"
#include "core/text.h"
#include "core/user_values.h"

namespace {

struct read_ahead {
    // The thread; never destroyed while it runs (a process ended meanwhile
    // by the toolkit must not abort on a thread that runs still).
    std::thread* reader = nullptr;
    std::string path;
    const image_record* record = nullptr;  // null: no read waits to be taken
    int result = -1;
    held_output kept;  // what the read said and showed, in order
};
read_ahead ahead;

// The read's window calls, kept as calls the main thread makes later with
// its own table. A swing axis goes with the axis the read set, since the
// application set-up in between sets its own.
core_hooks keeping_hooks(const core_hooks& windows)
{
    core_hooks h = windows;
    h.append_message = [](const char* text) {
        ahead.kept.push_back([line = std::string(text)] { hooks.append_message(line.c_str()); });
    };
    h.show_setting = [](setting_field field, double value) {
        ahead.kept.push_back([field, value] { hooks.show_setting(field, value); });
    };
    h.show_twotheta_axis = [] {
        ahead.kept.push_back([axis = twotheta_axis] {
            twotheta_axis = axis;
            hooks.show_twotheta_axis();
        });
    };
    h.show_image_header = [] { ahead.kept.push_back([] { hooks.show_image_header(); }); };
    h.show_trailer_field = [](trailer_field field) {
        ahead.kept.push_back([field] { hooks.show_trailer_field(field); });
    };
    return h;
}

// Whether path can be read on a thread beside the window set-up. Everything
// the read writes must go through the reporter, which holds it: not so
// through a decompressor (a program of its own) or for CBF (CBFlib warns on
// stderr itself). And the read must fork no child: the HDF5 header walk and
// the CBF parse run in one, and a child forked while the main thread builds
// the windows can find a lock held by a thread it does not have (the
// allocator's, a library's) and wait on it until its deadline, so that a
// sound file would lose its header.
bool reads_well_on_a_thread(const char* path)
{
    if (decompressor_for(path).program || force_minicbf || name_has_suffix_any_case(path, ".cbf")) return false;
    FILE* f = open_regular_file(path);
    if (!f) return false;
    unsigned char head[16] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    auto starts = [&](const char* magic, size_t length) { return n >= length && std::memcmp(head, magic, length) == 0; };
    if (starts("###CBF", 6) || starts("###_CRYSTALLOGRAPHIC", 16)) return false;
    return !starts("\x89HDF\r\n\x1a\n", 8);
}

void read_on_thread(core_hooks windows, image_record* record)
{
    hooks = keeping_hooks(windows);
    hold_output(&ahead.kept);
    image_header[0] = '\0';
    ahead.result = load_image_group(ahead.path.c_str(), *record);
    hold_output(nullptr);
}

}  // namespace

void start_read_ahead(const char* path, image_record& record)
{
    if (!path || ahead.record || !reads_well_on_a_thread(path)) return;
    ahead.path = path;
    ahead.record = &record;
    ahead.result = -1;
    ahead.kept.clear();
    start_image_values();  // on this thread: the windows being built read the settings
    ahead.reader = new std::thread(read_on_thread, hooks, &record);
}

void wait_read_ahead()
{
    if (!ahead.reader) return;
    ahead.reader->join();
    delete ahead.reader;
    ahead.reader = nullptr;
}

bool read_ahead_of(const char* path, const image_record& record)
{
    return ahead.record == &record && path && ahead.path == path;
}

int take_read_ahead()
{
    wait_read_ahead();
    held_output kept = std::move(ahead.kept);
    ahead.kept.clear();
    ahead.record = nullptr;
    for (const auto& put_out : kept) put_out();
    return ahead.result;
}

void drop_read_ahead()
{
    wait_read_ahead();
    ahead.kept.clear();
    ahead.record = nullptr;
}

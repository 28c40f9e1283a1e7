// A small state file in the form the tree's state files take, which
// start_values_check_test.py alters one way at a time. Never compiled.
#include "fixture/state.h"

#include <string>

#include "core/start_values.h"

int smoothing = 50;
double ring_radii[8] = {};
char label_text[64] = "none";
std::string last_path = "/tmp";
const char* shown_name = nullptr;
int first_row = 0, last_row = 10;
void (*on_change)(int) = nullptr;
int loaded_once = 0;  // not reset: the library keeps what it was given
const int table_size = 8;
constexpr double half = 0.5;
const char* const format_names[] = {"a", "b"};

struct range {
    int low, high;
};
range kept_range = {1, 2};

int unused_helper(int v) { return v + table_size; }

namespace {
int call_count = 0;
const start_snapshot starts(smoothing, zero_start(ring_radii), label_text, last_path, shown_name, first_row,
                            last_row, on_change, kept_range, call_count);
}  // namespace

void reset_fixture_state() { starts.restore(); }

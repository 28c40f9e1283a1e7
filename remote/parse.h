// Reading one socket command without acting on it: the command word matched
// in its fixed order, its argument, and the values the command takes, checked.
// parse_input (ui/remote/commands.h) runs what this finds.
#pragma once
#include <string>
#include <vector>

constexpr int max_command_length = 1023;  // longest command text that runs, its newline included

// The commands in the order their words are tested.
enum class socket_command {
    none,  // empty text
    bad_input,
    load_image,
    save_image,
    slab,
    slabs,
    set_slab,
    set_slabs,
    stride,
    colors,
    set_contrast_min,
    set_contrast_max,
    set_increment_slabs,
    increment_files,
    group,
    set_weak_data,  // also "padsmooth"
    small_spots,
    box,
    define_type,
    load_spots,
    spot,  // a data line: x y type
    end_of_pack,
    raise_window,
    lower_window,
    rings,
    print_header,
    exit,
    exec_token,  // "qelm_exec_command" as a word: nothing
};

// What "colors" asks for; unknown_colour for anything else.
enum colour_choice { colour_heat = 0, colour_gray = 1, colour_rainbow = 2, colour_invert = 3, unknown_colour = -1 };
// The windows "raise_window" and "lower_window" name; unknown_window for anything else.
enum window_choice { window_control, window_image, window_line, window_load, window_magnify, unknown_window = -1 };
// What "rings" asks for.
enum class ring_request { on, off, list, bad };

constexpr int spot_type_limit = 255;       // highest spot type number
constexpr int max_socket_spots = 1000000;  // most spots one "load_spots" announces

// One command as read.
struct parsed_command {
    socket_command command = socket_command::none;
    std::string argument;     // after the word's blanks, to the newline; carriage returns removed
    bool has_number = false;  // the argument begins with an integer in int range
    int number = 0;           // that integer
    bool has_second = false;  // "box": a second integer follows
    int second = 0;
    int choice = -1;          // colour_choice or window_choice
    ring_request rings = ring_request::bad;
    std::vector<double> ring_values;  // "rings" list: positive values, at most 32, largest first
    bool refused = false;     // the command's numbers are refused: it runs nothing (refusal says why)
    std::string refusal;      // message naming the command's line, ending in a newline
    std::string colour_word;  // "define_type": the colour word
    float size = 0;           // "define_type": circle radius, image pixels
    float x = 0, y = 0;       // data line: spot position, image pixels
};

// Every command word, in the order the words are tested (a data line has none).
std::vector<std::string> command_words();

// Reads one command text (a line with its newline, or text before the token).
// A command that takes numbers is refused, with a message that echoes the
// line, unless its argument is exactly the numbers it takes, each within its
// range ("slab" and the other one-number commands: an integer within int;
// "stride": one other than 0; "box": two; "load_spots": 0 to 1000000;
// "rings": resolutions above 0). "raise_window" and "lower_window" without a
// window name are refused the same way.
parsed_command parse_command(const char* text);

// The slabs a slab command asks for: "slab n" and "set_slab n" the first
// slab n - 1 (0-based; -1 for any n below 1), "slabs n" and "set_slabs n"
// the thickness n; the other of the two stays as in force.
struct slab_request {
    int first_slab;
    int thickness;
};
slab_request requested_slabs(const parsed_command& c, int current_slab, int thickness);

// The refusal of request against a stack of total slabs (0 when no image is
// shown: then only values below 1 are refused), in the readers' words
// ("WARNING: Bad slab value. Range is 1 - 10") with the line echoed; empty
// when the slabs fit.
std::string slab_refusal(const slab_request& request, int total, const char* text);

// "group n": at least 1.
int requested_group(int n);

// "save_image": true when the name asks for TIFF, that is ends in "tif" or
// "tiff" (without regard to case) and is longer than 3 characters.
bool wants_tiff(const char* path);

// An integer the way the commands read one: leading white space, a sign,
// digits; false when there are no digits or the value lies outside int.
// At the end, *rest points after the digits.
bool read_wire_int(const char* text, int* value, const char** rest = nullptr);

// The text with every byte that is not printable ASCII (newline and tab
// excepted) written as a backslash and three octal digits.
std::string printable_text(const char* text);

/*
 * Turns the text of one remote command into a parsed_command without carrying it out. The text is
 * split into a word and an argument, the word is looked up in two tables with the bare spot line
 * tried between them, and a reader chosen by the command checks the argument. Faulty arguments do
 * not change the command: they set refused and a message that quotes the input. The remaining
 * functions turn parsed numbers into slab and group requests and supply the integer and text
 * helpers.
 */
#include "remote/parse.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/checked_size.h"
#include "core/load_rules.h"
#include "core/names.h"  // ends_with_any_case
#include "core/number_check.h"
#include "core/options.h"  // is_number_list
#include "core/text.h"

namespace {

// Command words in the order they are tested; the data line comes between
// "load_spots" and "end_of_pack".
struct command_word {
    // Compared as a whole word without regard to case, so "slab" does not catch "slabs".
    const char* word;
    socket_command command;
};
// Two words may share a command, as "padsmooth" and "weak_data" do; the reader then gets the word
// as typed, for its message.
constexpr command_word words_before_data[] = {
    {"load_image", socket_command::load_image},     {"save_image", socket_command::save_image},
    {"slab", socket_command::slab},                 {"slabs", socket_command::slabs},
    {"set_slab", socket_command::set_slab},         {"set_slabs", socket_command::set_slabs},
    {"stride", socket_command::stride},             {"colors", socket_command::colors},
    {"contrast_min", socket_command::set_contrast_min}, {"contrast_max", socket_command::set_contrast_max},
    {"increment_slabs", socket_command::set_increment_slabs}, {"increment_files", socket_command::increment_files},
    {"group", socket_command::group},               {"padsmooth", socket_command::set_weak_data},
    {"weak_data", socket_command::set_weak_data},       {"small_spots", socket_command::small_spots},
    {"box", socket_command::box},                   {"define_type", socket_command::define_type},
    {"load_spots", socket_command::load_spots},
};
constexpr command_word words_after_data[] = {
    {"end_of_pack", socket_command::end_of_pack},   {"raise_window", socket_command::raise_window},
    {"lower_window", socket_command::lower_window}, {"rings", socket_command::rings},
    {"print_header", socket_command::print_header}, {"exit", socket_command::exit},
    {"qelm_exec_command", socket_command::exec_token},
};

// Keywords of the arguments, tested in order as prefixes without regard to case.
struct keyword {
    const char* text;
    int choice;
};
constexpr keyword colour_words[] = {
    {"Gray", colour_gray}, {"Rainbow", colour_rainbow}, {"Heat", colour_heat}, {"Invert", colour_invert}};
constexpr keyword window_words[] = {{"Control", window_control}, {"Image", window_image}, {"Line", window_line},
                                    {"Load", window_load},       {"Magnify", window_magnify}};

// The argument must begin with the whole keyword: "heat 2" gives colour_heat, while "hea" gives
// none.
template <size_t N>
int match_keyword(const std::string& argument, const keyword (&table)[N], int none)
{
    for (const keyword& k : table)
        if (starts_with_any_case(argument.c_str(), k.text)) return k.choice;
    return none;
}

// The bad_input result doubles as "not in this table", which is how parse_command knows to go on
// to the next form.
template <size_t N>
socket_command match_word(const std::string& word, const command_word (&table)[N])
{
    for (const command_word& c : table)
        if (strcasecmp(word.c_str(), c.word) == 0) return c.command;
    return socket_command::bad_input;
}

// The command word (first run of non-blanks) and the argument: after the
// blanks and tabs that follow the word, up to the newline.
void split_command(const char* text, std::string& word, std::string& argument)
{
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) p++;
    word.assign(start, size_t(p - start));
    argument.clear();
    // A word ended by a newline, a carriage return or the end of the text has an empty argument.
    if (*p != ' ' && *p != '\t') return;
    while (*p == ' ' || *p == '\t') p++;
    const char* end = std::strchr(p, '\n');
    argument.assign(p, end ? size_t(end - p) : std::strlen(p));
    // Clients that end lines with CR LF would otherwise leave a carriage return in the argument:
    // "slab 5\r\n" gives "5".
    argument.erase(std::remove(argument.begin(), argument.end(), '\r'), argument.end());
}

// A white-space-separated word; false when none is left.
bool read_word(const char*& p, std::string& word)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) p++;
    word.assign(start, size_t(p - start));
    return !word.empty();
}

// A floating-point number as "%f" reads one; false when none.
bool read_float(const char*& p, float& value)
{
    char* end = nullptr;
    // On failure p stays where it was but value becomes 0. Infinities and NaN count as numbers
    // here, so callers test with isfinite.
    value = std::strtof(p, &end);
    if (end == p) return false;
    p = end;
    return true;
}

constexpr char int_range[] = "from -2147483648 to 2147483647";

bool only_blanks(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
    return !*p;
}

// why, then the line as received.
std::string refusal_text(const std::string& why, const char* text)
{
    std::string refusal = why + "\nInput: " + printable_text(text);
    // The string is never empty here, so back() is valid; a line that came with its newline does
    // not get a second one.
    if (refusal.back() != '\n') refusal += '\n';
    return refusal;
}

// The command and the fields read so far stay as they are, so refused has to be looked at before
// they are used.
void refuse(parsed_command& c, const std::string& why, const char* text)
{
    c.refused = true;
    c.refusal = refusal_text(why, text);
}

// The argument as one number under rule (the check the windows' fields use)
// into c.number; false, c.number untouched, when the rule does not take it.
bool read_int_argument(parsed_command& c, const number_rule& rule)
{
    // A double holds every 32-bit integer exactly, so the conversion back to int loses nothing.
    double value = 0;
    if (check_number(rule, c.argument.c_str(), &value) != number_verdict::taken) return false;
    c.number = int(value);
    return true;
}

// The one-number commands take exactly one integer within int.
void read_one_number(parsed_command& c, const std::string& word, const char* text)
{
    if (!read_int_argument(c, whole_int_rule(word.c_str())))
        refuse(c, "error: " + word + " takes a whole number " + int_range + ".", text);
}

// A stride of 0 would step to the same file again.
void read_stride(parsed_command& c, const std::string& word, const char* text)
{
    number_rule rule = whole_int_rule(word.c_str());
    rule.nonzero = true;
    if (!read_int_argument(c, rule))
        refuse(c, "error: " + word + " takes a whole number other than 0, " + int_range + ".", text);
}

void read_box(parsed_command& c, const std::string& word, const char* text)
{
    const char* rest = c.argument.c_str();
    // rest is passed by value as the text and by address as the result, so each call continues
    // where the last one stopped. For "10 20.5" the second number is 20 and ".5" is left over,
    // which refuses the line.
    c.has_number = read_wire_int(rest, &c.number, &rest);
    c.has_second = c.has_number && read_wire_int(rest, &c.second, &rest);
    if (!c.has_second || !only_blanks(rest))
        refuse(c, "error: " + word + " takes a width and a height, whole numbers " + int_range + ".", text);
}

void read_define_type(parsed_command& c, const char* text)
{
    const char* p = c.argument.c_str();
    std::string skipped;
    // parse_command has already tried the leading number, so has_number is also false when it does
    // not fit an int.
    if (!c.has_number || c.number < 0) return refuse(c, "error: define_type needs a type number from 0 to 255.", text);
    if (c.number > spot_type_limit) return refuse(c, "error: maximum of 256 spot types.", text);
    // Read again only to move p past the number. In "3 a red b 4" the words a and b are skipped,
    // red is the colour and 4 the size.
    read_wire_int(p, &c.number, &p);
    if (!read_word(p, skipped) || !read_word(p, c.colour_word) || !read_word(p, skipped) || !read_float(p, c.size))
        return refuse(c, "error: define_type needs a type number, two words, a colour and a size.", text);
    if (!std::isfinite(c.size) || c.size < 0) return refuse(c, "error: a spot size must be a number of 0 or more.", text);
}

void read_load_spots(parsed_command& c, const char* text)
{
    int64_t count = 0;
    // Only the verdict of checked_size matters; count is there because the call needs a place for
    // its result.
    if (!read_int_argument(c, whole_int_rule("load_spots")) || !checked_size({c.number}, max_socket_spots, count))
        refuse(c, "error: load_spots takes 0 to 1000000 spots.", text);
}

// A data line "x y type" over the whole text; false when it is not one.
bool read_spot_line(parsed_command& c, const char* text)
{
    const char* p = text;
    int type = 0;
    // Nothing but x and y may have changed when this fails, so the caller can still try the text
    // as a command word.
    if (!read_float(p, c.x) || !read_float(p, c.y) || !read_wire_int(p, &type, &p)) return false;
    c.command = socket_command::spot;
    // Replaces what parse_command took from the argument: for "10.5 20.25 3" that was 20, from
    // "20.25 3", and the type is 3.
    c.number = type;
    c.has_number = true;
    // Out-of-range values still return true: the line has the form of a spot and must not be
    // looked up as a word.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || type < 0 || type > spot_type_limit)
        refuse(c, "error: a spot needs a position that is a number and a type from 0 to 255.", text);
    return true;
}

void read_window(parsed_command& c, const std::string& word, const char* text)
{
    if (c.argument.empty())
        return refuse(c, "error: " + word + " needs a window name: Control, Image, Line, Load or Magnify.", text);
    // A name that is given but not known is not refused here; it is passed on as unknown_window.
    c.choice = match_keyword(c.argument, window_words, unknown_window);
}

void read_rings(parsed_command& c, const char* text)
{
    // Only the beginning is compared, and an argument that is neither on, off nor a number list
    // leaves rings at its initial value without a refusal.
    if (starts_with_any_case(c.argument.c_str(), "on")) {
        c.rings = ring_request::on;
    } else if (starts_with_any_case(c.argument.c_str(), "off")) {
        c.rings = ring_request::off;
    } else if (is_number_list(c.argument.c_str())) {
        c.rings = ring_request::list;
        // strtok writes zero bytes into its input, so it works on a copy and argument stays whole.
        std::string list = c.argument;
        for (char* token = std::strtok(&list[0], "\", \t"); token; token = std::strtok(nullptr, "\", \t")) {
            char* end = nullptr;
            const double value = std::strtod(token, &end);
            // A ring of no positive resolution has no radius.
            if (*end || !std::isfinite(value) || value <= 0)
                return refuse(c, "error: rings takes on, off or resolutions above 0 (Angstrom).", text);
            // The first 32 values in the order received are kept; later ones are still checked but
            // dropped.
            if (c.ring_values.size() < 32) c.ring_values.push_back(value);
        }
        // Largest first: "2.1, 7 3.5" becomes 7, 3.5, 2.1.
        std::sort(c.ring_values.begin(), c.ring_values.end(), std::greater<double>());
    }
}

}  // namespace

// Lists the words in the order they are tested, synonyms included.
std::vector<std::string> command_words()
{
    std::vector<std::string> words;
    for (const command_word& c : words_before_data) words.push_back(c.word);
    for (const command_word& c : words_after_data) words.push_back(c.word);
    return words;
}

// Slab numbers count from 1 in commands and from 0 in the request: "slab 5" with thickness 2 gives
// {4, 2}, and "slabs 3" at current slab 4 gives {4, 3}.
slab_request requested_slabs(const parsed_command& c, int current_slab, int thickness)
{
    if (c.command == socket_command::slab || c.command == socket_command::set_slab)
        return {c.number < 1 ? -1 : c.number - 1, thickness};
    return {current_slab, c.number};
}

// An empty result means that slab_range_fault had nothing to report; otherwise the fault is
// followed by the input line.
std::string slab_refusal(const slab_request& request, int total, const char* text)
{
    const std::string fault = slab_range_fault(request.first_slab, request.thickness, total);
    return fault.empty() ? fault : refusal_text(fault, text);
}

// Zero and negative sizes become 1.
int requested_group(int n) { return std::max(1, n); }

// Reads a leading integer and stops at the first character that is not a digit, so "12.7" gives 12
// with rest at ".7"; callers that want nothing more must check rest. On failure neither value nor
// rest is written, and rest may be null.
bool read_wire_int(const char* text, int* value, const char** rest)
{
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
    // The index is 1 when a sign is present, else 0. Without a digit there strtol would return 0,
    // which could not be told from a real zero.
    if (!std::isdigit(static_cast<unsigned char>(p[*p == '+' || *p == '-'])))
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    // Where long is wider than int, values such as 2147483648 pass strtol and are caught by the
    // INT_MIN and INT_MAX tests.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *value = int(v);
    if (rest) *rest = end;
    return true;
}

// The ending is compared without a dot, and the length test keeps a path of just "tif" from
// matching.
bool wants_tiff(const char* path)
{
    return std::strlen(path) > 3 && (ends_with_any_case(path, "tif") || ends_with_any_case(path, "tiff"));
}

std::string printable_text(const char* text)
{
    std::string out;
    // Read as unsigned so that bytes from 0x80 up stay positive and print as at most three octal
    // digits.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        if ((*p >= 0x20 && *p < 0x7f) || *p == '\n' || *p == '\t') {
            out += char(*p);
        } else {
            // A backslash, three digits and the terminator: byte 0x1b becomes \033.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", unsigned(*p));
            out += octal;
        }
    }
    return out;
}

// Readers run only after the command is settled, since each one interprets the same argument in
// its own way.
parsed_command parse_command(const char* text)
{
    parsed_command c;
    if (!*text) return c;
    // Text over the limit is reported as bad_input before any of it is split or copied, and
    // carries no refusal message.
    if (std::strlen(text) > size_t(max_command_length)) {
        c.command = socket_command::bad_input;
        return c;
    }
    std::string word;
    split_command(text, word, c.argument);
    // Tried for every command before its kind is known; a missing number is not an error at this
    // point.
    c.has_number = read_wire_int(c.argument.c_str(), &c.number);
    c.command = match_word(word, words_before_data);
    // The spot line gets the whole text, because its first number would otherwise be taken for the
    // word. When it succeeds it has set the command itself, and the second table is not searched.
    if (c.command == socket_command::bad_input && !read_spot_line(c, text))
        c.command = match_word(word, words_after_data);
    switch (c.command) {
    case socket_command::colors: c.choice = match_keyword(c.argument, colour_words, unknown_colour); break;
    case socket_command::raise_window:
    case socket_command::lower_window: read_window(c, word, text); break;
    case socket_command::slab:
    case socket_command::slabs:
    case socket_command::set_slab:
    case socket_command::set_slabs:
    case socket_command::set_contrast_min:
    case socket_command::set_contrast_max:
    case socket_command::group:
    case socket_command::set_weak_data:
    case socket_command::small_spots: read_one_number(c, word, text); break;
    case socket_command::stride: read_stride(c, word, text); break;
    case socket_command::box: read_box(c, word, text); break;
    case socket_command::define_type: read_define_type(c, text); break;
    case socket_command::load_spots: read_load_spots(c, text); break;
    case socket_command::rings: read_rings(c, text); break;
    // The other commands, such as load_image and increment_files, pass on their argument and
    // has_number unchecked.
    default: break;
    }
    return c;
}

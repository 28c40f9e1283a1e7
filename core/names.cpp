/*
 * Steps the frame number inside a file name and does small text work on white space, header lines
 * and substitution. Routines that may lengthen a text in a char buffer copy it to a std::string
 * with read_text, change the copy and put it back with write_text, so a refusal at any step leaves
 * the buffer as it was. Each number step ends in step_digits; next_frame_name first cuts the name
 * into parts and chooses the one that holds the number. The splitting, lower-casing and
 * substituting routines empty their outputs before reading the input.
 */
#include "core/names.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/text.h"

namespace {

constexpr const char* decimal_digits = "0123456789";

// Extensions that give a MAR scanner's size, not a frame number.
bool is_mar_size_extension(const std::string& ext)
{
    static const char* const sizes[] = {".mar1200", ".mar1600", ".mar1800", ".mar2000",
                                        ".mar2300", ".mar2400", ".mar3000", ".mar3450"};
    for (const char* s : sizes)
        if (ext == s) return true;
    return false;
}

// The increment rule: digits read as a decimal number, increment added, a
// negative result raised to 0, printed zero-padded to the old width (wider when
// it needs more digits). A run that is not all digits, or a value or result
// beyond 32 bits, is left alone (false) rather than turned into zeros.
bool step_digits(std::string& digits, int32_t increment)
{
    // The empty test is needed on its own: find_first_not_of gives npos for an empty string too,
    // which would then pass as the number 0.
    if (digits.empty() || digits.find_first_not_of(decimal_digits) != std::string::npos)
        return false;
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Tested after each digit, so value stays below about 2.2e10 and the 64-bit sum can not
        // overflow however long the run is. Leading zeros cost nothing: "000000000000012" is read
        // as 12.
        if (value > INT32_MAX) return false;
    }
    int64_t stepped = value + increment;
    if (stepped < 0) stepped = 0;
    if (stepped > INT32_MAX) return false;
    std::string padded = std::to_string(stepped);
    // "0099" stepped by 1 gives "100", padded to "0100"; "100" stepped by -1 gives "099"; "99"
    // stepped by 1 grows to "100".
    if (padded.size() < digits.size()) padded.insert(0, digits.size() - padded.size(), '0');
    digits = padded;
    return true;
}

// Start of the last digit run of text, npos when there is none. The scan stops
// where the rest is exactly ".bz2", whose "2" is no frame number.
size_t last_run_start(const std::string& text)
{
    // step_last_number gets here with an empty text when it was given ".bz2" alone; the next line
    // reads text[0] for a real character.
    if (text.empty()) return std::string::npos;
    // The loop finds a run by a digit that follows a non-digit, so a run that begins at index 0
    // has to be noted beforehand.
    size_t start = is_digit(text[0]) ? 0 : std::string::npos;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text.compare(i, std::string::npos, ".bz2") == 0) break;
        if (is_digit(text[i]) && !is_digit(text[i - 1])) start = i;
    }
    return start;
}

size_t run_length(const std::string& text, size_t start)
{
    // start must be an index within text, as last_run_start returns it once npos has been ruled
    // out.
    size_t end = start;
    while (end < text.size() && is_digit(text[end])) ++end;
    return end - start;
}

// Steps the last digit run of text; a final ".bz2" is set aside and put back.
bool step_last_number(std::string& text, int32_t increment)
{
    std::string work = text, compression;
    if (work.size() > 3 && ends_with(work, ".bz2")) {
        compression = ".bz2";
        work.resize(work.size() - 4);
    }
    // With "x009.bz2", work is "x009", the run starts at 1 with length 3, and the joined result is
    // "x010.bz2". text is assigned only after step_digits succeeds.
    const size_t start = last_run_start(work);
    if (start == std::string::npos) return false;
    const size_t length = run_length(work, start);
    std::string digits = work.substr(start, length);
    if (!step_digits(digits, increment)) return false;
    text = work.substr(0, start) + digits + work.substr(start + length) + compression;
    return true;
}

// Moves suffix from the end of rest to the front of ext when rest ends with it.
void move_suffix(std::string& rest, std::string& ext, const char* suffix)
{
    if (!ends_with(rest, suffix)) return;
    const size_t n = std::strlen(suffix);
    // Inserted at the front so that ext keeps the order of the name: "run_0012.h5.gz" arrives as
    // "run_0012.h5" and ".gz" and leaves as "run_0012" and ".h5.gz". Otherwise the "5" would be
    // taken for the last digit run.
    ext.insert(0, rest, rest.size() - n, n);
    rest.resize(rest.size() - n);
}

// A name cut into prefix + number + tail + extension.
struct frame_name_parts {
    // Joined in this order the four parts give the name back exactly. Without a digit before the
    // extension, number and tail are both empty.
    std::string prefix, number, tail, ext;
};

frame_name_parts split_frame_name(const std::string& name)
{
    frame_name_parts p;
    // Only a "." of the last path component starts an extension, so a dotted
    // directory never takes the frame number's place.
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    std::string rest = name;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        p.ext = name.substr(dot);
        rest.resize(dot);
    }
    move_suffix(rest, p.ext, ".hdf5");
    move_suffix(rest, p.ext, ".h5");
    const size_t last_digit = rest.find_last_of(decimal_digits);
    if (last_digit == std::string::npos) {
        p.prefix = rest;
        return p;
    }
    // For "lys_0012a.img" the tail is "a", the number "0012" and the prefix "lys_". The tail is
    // cut off first so that rest ends in the run, whose start the next search finds from the
    // right.
    p.tail = rest.substr(last_digit + 1);
    rest.resize(last_digit + 1);
    const size_t before = rest.find_last_not_of(decimal_digits);
    // npos means that rest is digits from its first character on, as in "0012.img"; the prefix is
    // then empty.
    const size_t start = before == std::string::npos ? 0 : before + 1;
    p.number = rest.substr(start);
    p.prefix = rest.substr(0, start);
    return p;
}

std::string strip_leading_space_of(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    return text.substr(begin, end - begin);
}

std::string without_spaces(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!is_space(c)) out += c;
    return out;
}

// Writes key and value when both fit; otherwise leaves both empty. 0 or -1.
int32_t put_key_value(const std::string& key, const std::string& value, char* key_out,
                      size_t key_size, char* value_out, size_t value_size)
{
    // Both lengths are tested before either is written, so a value that is too long never leaves a
    // key standing alone. Equality is refused because the terminator needs a byte.
    if (key.size() >= key_size || value.size() >= value_size) return -1;
    write_text(key, key_out, key_size);
    write_text(value, value_out, value_size);
    return 0;
}

// Clears both outputs; false when a buffer is missing.
bool clear_key_value(char* key, size_t key_size, char* value, size_t value_size)
{
    // Each buffer that exists is emptied even when the other is missing, so callers can return -1
    // at once with nothing stale left behind.
    if (key && key_size) key[0] = '\0';
    if (value && value_size) value[0] = '\0';
    return key && key_size && value && value_size;
}

}  // namespace

bool read_text(const char* text, size_t size, std::string& out)
{
    if (!text || size == 0) return false;
    // strnlen looks at no more than size bytes; a result equal to size means no terminator was
    // found among them.
    const size_t n = strnlen(text, size);
    if (n == size) return false;
    out.assign(text, n);
    return true;
}

bool write_text(const std::string& text, char* buffer, size_t size)
{
    // The test also refuses a size of 0, and it makes room for the terminator that the copy below
    // takes along.
    if (!buffer || text.size() >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool next_frame_name(std::string& name, int32_t increment)
{
    if (name.empty() || !fits_name(name)) return false;
    frame_name_parts p = split_frame_name(name);
    bool stepped;
    // The order decides which number counts. A numeric extension wins over digits before it:
    // "lys_1.0001" becomes "lys_1.0002". Next comes the run before the extension, "lys_0012.img"
    // to "lys_0013.img". Only a name without such a run gets to its extension's own digits, and
    // there "xtal.mar2300" is refused.
    if (is_number_suffix(p.ext.c_str()))
        stepped = step_last_number(p.ext, increment);
    else if (!p.number.empty())
        stepped = step_digits(p.number, increment);
    else if (is_mar_size_extension(p.ext))
        stepped = false;
    else
        stepped = step_last_number(p.ext, increment);
    if (!stepped) return false;
    std::string result = p.prefix + p.number + p.tail + p.ext;
    // Tested again because a step such as 99 to 100 lengthens the name.
    if (!fits_name(result)) return false;
    name = result;
    return true;
}

bool next_frame_name(char* name, size_t size, int32_t increment)
{
    std::string text;
    if (!read_text(name, size, text) || !next_frame_name(text, increment)) return false;
    // Can still refuse after a successful step: "a99.img" fills a buffer of 8 bytes, and
    // "a100.img" needs 9.
    return write_text(text, name, size);
}

int32_t increment_last_number(char* text, size_t size, int32_t increment)
{
    std::string work;
    if (!read_text(text, size, work) || !step_last_number(work, increment)) return 0;
    return write_text(work, text, size) ? 1 : 0;
}

void last_digit_run(char* out, size_t out_size, const char* text)
{
    if (!out || out_size == 0) return;
    // Emptied before the remaining checks, so each later return, and a write_text that refuses,
    // leaves an empty result.
    out[0] = '\0';
    if (!text) return;
    const std::string t(text);
    const size_t start = last_run_start(t);
    if (start == std::string::npos) return;
    write_text(t.substr(start, run_length(t, start)), out, out_size);
}

void increment_digit_string(char* digits, size_t size, int32_t increment)
{
    std::string work;
    // The outcome of write_text is dropped on purpose of the contract: a result too long for size
    // leaves the old digits in place.
    if (read_text(digits, size, work) && step_digits(work, increment))
        write_text(work, digits, size);
}

int32_t is_number_suffix(const char* text)
{
    // With at least 2 characters, something follows an optional "."; reaching the terminator below
    // therefore proves that a digit was read.
    if (!text || std::strlen(text) < 2) return 0;
    const char* p = text;
    if (*p == '.') ++p;
    const char* digits = p;
    while (is_digit(*p)) ++p;
    if (*p == '\0') return 1;
    if (p == digits) return 0;
    // The rest must equal a suffix completely: ".0001.gz" passes, ".0001.img" and ".0001.gz.old"
    // do not.
    for (const char* suffix : {".Z", ".gz", ".bz", ".bz2"})
        if (std::strcmp(p, suffix) == 0) return 1;
    return 0;
}

void strip_leading_space(char* text)
{
    if (!text) return;
    const std::string stripped = strip_leading_space_of(text);
    // No size is needed, since the result is never longer than the text it replaces. Working from
    // a separate string also keeps the copied ranges from overlapping.
    std::memcpy(text, stripped.c_str(), stripped.size() + 1);
}

void trim_trailing_space(char* text)
{
    if (!text) {
        report_warning("WARNING: str=NULL\n");
        return;
    }
    // Stopping at 1 keeps the first character even when it is white space: three blanks become
    // one.
    size_t end = std::strlen(text);
    if (end < 2) return;
    while (end > 1 && is_space(text[end - 1])) --end;
    text[end] = '\0';
}

void remove_spaces(char* text)
{
    if (!text) return;
    const std::string compact = without_spaces(text);
    std::memcpy(text, compact.c_str(), compact.size() + 1);
}

int32_t is_blank(const char* text)
{
    if (!text) {
        report_warning("Error: s1 = NULL.\n");
        return 0;
    }
    for (; *text; ++text)
        if (!is_space(*text)) return 0;
    return 1;
}

std::string trim_blanks(const std::string& text)
{
    // For a text of white space alone, first reaches end, the second loop does not run and the
    // result is empty.
    size_t first = 0, end = text.size();
    while (first < end && is_space(text[first])) ++first;
    while (end > first && is_space(text[end - 1])) --end;
    return text.substr(first, end - first);
}

char* lower_case_copy(char* destination, size_t dest_size, const char* source)
{
    if (!destination || dest_size == 0) return destination;
    // source must not be the same buffer as destination: this would empty it before it is read.
    destination[0] = '\0';
    if (!source || std::strlen(source) >= dest_size) return destination;
    size_t i = 0;
    for (; source[i]; ++i) {
        const char c = source[i];
        // Only A to Z change, whatever the locale; other bytes are copied as they are.
        destination[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    destination[i] = '\0';
    return destination;
}

int32_t split_header_line(const char* line, char* key, size_t key_size, char* value,
                          size_t value_size)
{
    if (!clear_key_value(key, key_size, value, value_size) || !line) return -1;
    const char* p = line;
    while (*p && !is_space(*p)) ++p;
    // A line that begins with white space gives an empty key, and its first word becomes part of
    // the value.
    const std::string k(line, p);
    while (*p && *p != '\n' && is_space(*p)) ++p;
    // The skip above halts at a newline, so a key alone on its line gets an empty value instead of
    // text from the next line.
    const char* v = p;
    while (*p && *p != '\n') ++p;
    return put_key_value(without_spaces(k), strip_leading_space_of(std::string(v, p)), key,
                         key_size, value, value_size);
}

int32_t split_key_value(const char* line, char* key, size_t key_size, char* value,
                        size_t value_size)
{
    if (!clear_key_value(key, key_size, value, value_size) || !line) return -1;
    const char* equals = std::strchr(line, '=');
    const std::string k = equals ? std::string(line, equals) : std::string(line);
    std::string v;
    // "Beam center = 12.5 ;" gives key "Beamcenter" and value "12.5". Later "=" signs belong to
    // the value: "a=b=c" gives "b=c".
    if (equals) v.assign(equals + 1, equals + 1 + std::strcspn(equals + 1, "\n;"));
    return put_key_value(without_spaces(k), strip_leading_space_of(v), key, key_size, value,
                         value_size);
}

bool substitute_string(const char* source, const char* pattern, const char* replacement,
                       char* destination, size_t dest_size)
{
    if (!destination || dest_size == 0) return false;
    destination[0] = '\0';
    if (!source) return false;
    std::string out(source);
    const size_t n = pattern ? std::strlen(pattern) : 0;
    // An empty pattern has to stay out of the loop: it would be found at from again and again
    // without moving on.
    if (n > 0) {
        const std::string with = replacement ? replacement : "";
        out.clear();
        const std::string text(source);
        size_t from = 0;
        // The search runs over the source copy and resumes behind each match, so inserted text is
        // never searched: "aaa" with "aa" replaced by "b" gives "ba".
        for (size_t at; (at = text.find(pattern, from)) != std::string::npos; from = at + n)
            out.append(text, from, at - from).append(with);
        out.append(text, from, std::string::npos);
    }
    return write_text(out, destination, dest_size);
}

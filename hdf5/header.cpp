/*
 * Turns the objects of an HDF5 file into a text listing in the global buffer hdf5_header.
 * build_hdf5_header_text walks the file with H5Ovisit2, whose callback build_hdf5_header appends a
 * line for each object, and for a group also its soft and external links. The lines are then
 * sorted in natural order, and only after that are the line_join markers turned into real line
 * feeds, so that a multi-line string moves with its object. hdf5_header_length and
 * hdf5_header_size must stay in step with the buffer, which is why additions go through
 * header_room.
 */
#include "hdf5/header.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "core/text.h"
#include "hdf5/link_targets.h"
#include "hdf5/state.h"
#include "hdf5/storage_check.h"

namespace {

constexpr int64_t header_start_size = 16384;  // first capacity of hdf5_header
constexpr int64_t header_grow_step = 8192;    // capacity grows in these steps
constexpr size_t max_header_lines = 10000;    // lines kept by the sort
constexpr size_t max_value_text = 1000;       // joined strings stay below this length
constexpr size_t max_group_path = 1000;       // longer group paths are cut
// Must not be shorter than its replacement "\n", because replace_word rewrites the text in place.
const char line_join[] = "AA_QELM";           // stands for a line break inside one object's line

// Makes room for extra more characters and the terminator; false when no memory.
bool header_room(int64_t extra)
{
    // The buffer is created on first use, so a null hdf5_header means that nothing was ever
    // stored.
    if (!hdf5_header) {
        hdf5_header = static_cast<char*>(std::malloc(header_start_size));
        if (!hdf5_header) return false;
        hdf5_header_size = header_start_size;
        hdf5_header_length = 0;
        hdf5_header[0] = '\0';
    }
    // One grow step is always kept spare, which also covers the terminator. With 8000 characters
    // stored and 200 to add, need is 16392, just over the first 16384, so the buffer grows to
    // 24576.
    int64_t need = hdf5_header_length + extra + header_grow_step;
    if (need <= hdf5_header_size) return true;
    int64_t size = hdf5_header_size;
    while (size < need) size += header_grow_step;
    // The result goes to a separate pointer because a failed realloc leaves the old block valid,
    // and hdf5_header still has to own it.
    char* grown = static_cast<char*>(std::realloc(hdf5_header, size_t(size)));
    if (!grown) return false;
    hdf5_header = grown;
    hdf5_header_size = size;
    return true;
}

bool append(const std::string& text)
{
    if (!header_room(int64_t(text.size()))) {
        report_warning("memory allocation error\n");
        return false;
    }
    // Copies the terminator as well, so the buffer is a complete C string after each append; the
    // length does not count it.
    std::memcpy(hdf5_header + hdf5_header_length, text.c_str(), text.size() + 1);
    hdf5_header_length += int64_t(text.size());
    return true;
}

std::string format_dims(const hsize_t* dims, int rank)
{
    std::string text;
    char number[32];
    for (int i = 0; i < rank; ++i) {
        // Dimensions 100, 2167 and 2070 give "100 x 2167 x 2070", slowest-varying first as HDF5
        // stores them.
        std::snprintf(number, sizeof number, i ? " x %llu" : "%llu", static_cast<unsigned long long>(dims[i]));
        text += number;
    }
    return text;
}

std::string substitute_line_feeds(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The two blanks indent the continuation line once the marker has become a line feed.
        if (*p == '\n')
            out += std::string(line_join) + "  ";
        else
            out += *p;
    }
    return out;
}

// "(11 values)", or up to 10 values read as Element and printed with format.
template <typename Element>
bool numbers_text(hid_t dataset, hid_t memory_type, hssize_t count, const char* format, std::string& text)
{
    // H5S_ALL reads the whole dataset, so the caller must have made sure that count is at most 10.
    Element values[10];
    if (H5Dread(dataset, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values) < 0) return false;
    char number[64];
    for (hssize_t i = 0; i < count; ++i) {
        if (i) text += ' ';
        std::snprintf(number, sizeof number, format, values[i]);
        text += number;
    }
    return true;
}

// Value text of a dataset of numbers; false when its few values cannot be read.
bool number_values(hid_t dataset, hid_t native, hssize_t count, int rank, std::string& text, bool& is_number)
{
    is_number = true;
    const bool small = count <= 10;
    // The tests use the native type, so big-endian and little-endian files take the same branch
    // and the library converts the bytes. Empty datasets and types not listed here fall through to
    // the class test.
    if (small && count > 0) {
        if (H5Tequal(native, H5T_NATIVE_FLOAT) > 0)
            return numbers_text<float>(dataset, H5T_NATIVE_FLOAT, count, "%g", text);
        if (H5Tequal(native, H5T_NATIVE_DOUBLE) > 0)
            return numbers_text<double>(dataset, H5T_NATIVE_DOUBLE, count, "%g", text);
        if (H5Tequal(native, H5T_NATIVE_INT32) > 0 || H5Tequal(native, H5T_NATIVE_UINT32) > 0)
            return numbers_text<int32_t>(dataset, H5T_NATIVE_INT32, count, "%d", text);
        if (H5Tequal(native, H5T_STD_I16LE) > 0 || H5Tequal(native, H5T_STD_U16LE) > 0)
            return numbers_text<int16_t>(dataset, H5T_NATIVE_INT16, count, "%d", text);
        if (H5Tequal(native, H5T_STD_I8LE) > 0 || H5Tequal(native, H5T_STD_U8LE) > 0)
            return numbers_text<int8_t>(dataset, H5T_NATIVE_INT8, count, "%d", text);
        if (H5Tequal(native, H5T_NATIVE_INT64) > 0 || H5Tequal(native, H5T_NATIVE_UINT64) > 0)
            return numbers_text<long long>(dataset, H5T_NATIVE_LLONG, count, "%lld", text);
    }
    H5T_class_t cls = H5Tget_class(native);
    // False for strings, opaque and compound data, which sends list_dataset on to its string and
    // opaque branches.
    is_number = cls == H5T_INTEGER || cls == H5T_FLOAT;
    if (!small && rank == 1) text = "(" + std::to_string(count) + " values)";
    return true;
}

// Value text of a string dataset: the first string, or several joined.
void string_values(hid_t dataset, hid_t stored, hssize_t count, std::string& text)
{
    const bool variable = H5Tis_variable_str(stored) > 0;
    hid_t memory = H5Tcopy(H5T_C_S1);
    H5Tset_cset(memory, H5Tget_cset(stored));  // HDF5 converts no strings between ASCII and UTF-8
    // The extra byte holds the terminator, as a fixed-length string in the file may fill its whole
    // size without one.
    size_t size = variable ? H5T_VARIABLE : H5Tget_size(stored) + 1;
    herr_t set = H5Tset_size(memory, size);
    if (set < 0) report_warning("error: H5Tset_size: %d\n", int(set));
    // Variable strings have no common size; -1 keeps them clear of the 512 limit, so only their
    // count can rule them out.
    long shown_size = variable ? -1 : long(size);
    // The count limit of 64 must agree with the one in list_dataset, which skips the storage check
    // for larger datasets because their strings are not read here. A fixed size of 600 bytes with
    // 3 strings shows as "(601 byte string) * 3".
    if (shown_size > 512 || count > 64) {
        text = "(" + std::to_string(shown_size) + " byte string) * " + std::to_string(count);
    } else if (!variable && count > 0) {
        // The read delivers all the strings, so the buffer needs room for count of them, although
        // only the first is shown.
        std::vector<char> data(size * size_t(count) + 1, '\0');
        if (H5Dread(dataset, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, data.data()) >= 0) {
            data[size - 1] = '\0';
            text = substitute_line_feeds(data.data());
        }
    } else if (count > 0) {
        std::vector<char*> strings(size_t(count), nullptr);
        if (H5Dread(dataset, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, strings.data()) >= 0) {
            if (strings[0] && std::strlen(strings[0]) < max_value_text) text = strings[0];
            for (hssize_t i = 1; i < count; ++i) {
                size_t n = strings[size_t(i)] ? std::strlen(strings[size_t(i)]) : 0;
                // Marker, two blanks and string must keep the text below 1000 characters. A string
                // that does not fit is skipped, and a later, shorter one may still be added.
                if (n > 0 && text.size() + std::strlen(line_join) + 2 + n < max_value_text)
                    text += std::string(line_join) + "  " + strings[size_t(i)];
            }
            hid_t space = H5Dget_space(dataset);
            // The library allocated each string during the read; this gives them back and needs
            // the memory type, so it comes before H5Tclose.
            H5Dvlen_reclaim(memory, space, H5P_DEFAULT, strings.data());
            H5Sclose(space);
        }
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    H5Tclose(memory);
}

std::string opaque_tag(hid_t type)
{
    char* tag = H5Tget_tag(type);
    std::string text = tag ? tag : "";
    // The tag is allocated by the HDF5 library and has to be released by it, not with free.
    if (tag) H5free_memory(tag);
    return text;
}

// An object's path as its header line names it (the visit gives it without the root's '/').
std::string path_of(const char* name) { return "/" + std::string(name); }

// The line of a virtual dataset whose sources are refused (its extent would
// have the library open them); empty when they may be read.
std::string refused_virtual_line(hid_t dataset, const char* name)
{
    const source_refusal refused = check_virtual_sources(dataset, path_of(name).c_str());
    if (refused == source_refusal::none) return "";
    return std::string(name) + "  (Virtual, " + source_refusal_note(refused) + ")\n";
}

herr_t list_dataset(hid_t location, const char* name)
{
    hid_t dataset = H5Dopen2(location, name, H5P_DEFAULT);
    if (dataset < 0) {
        report_warning("error: could not get dataset for %s\n", name);
        return -1;
    }
    const std::string refused = refused_virtual_line(dataset, name);
    // A refused dataset still gets its line, and returning 0 lets the visit go on to the next
    // object.
    if (!refused.empty()) {
        H5Dclose(dataset);
        return append(refused) ? 0 : -1;
    }
    hid_t space = H5Dget_space(dataset);
    if (space < 0) {
        report_warning("error: could not get dataspace for %s\n", name);
        H5Dclose(dataset);
        return -1;
    }
    hid_t stored = H5Dget_type(dataset);
    if (stored < 0) {
        report_warning("error: could not get datatype for %s\n", name);
        H5Sclose(space);
        H5Dclose(dataset);
        return -1;
    }
    // A failure here is only reported: the line is still written, without number values, and an
    // opaque tag is then taken from the stored type.
    hid_t native = H5Tget_native_type(stored, H5T_DIR_ASCEND);
    if (native < 0) report_warning("error H5Tget_native_type: %d\n", int(native));
    const int rank = H5Sget_simple_extent_ndims(space);
    const hssize_t count = H5Sget_simple_extent_npoints(space);
    hsize_t dims[H5S_MAX_RANK] = {};
    if (rank > 0) H5Sget_simple_extent_dims(space, dims, nullptr);

    std::string type_name, filters, value;
    if (rank > 1) {
        // hdf5_type_name has no entries for these two, and on a little-endian machine would call
        // the second one H5T_NATIVE_FLOAT.
        if (H5Tequal(stored, H5T_IEEE_F32BE) > 0) type_name = "H5T_IEEE_F32BE";
        else if (H5Tequal(stored, H5T_IEEE_F32LE) > 0) type_name = "H5T_IEEE_F32LE";
        else type_name = hdf5_type_name(stored);
        filters = list_hdf5_filters(dataset);
    }
    // ok turns false only when a read or an append fails. Storage that does not pass the check
    // leaves it true, so the dataset is still listed, without number or string values.
    bool ok = true, is_number = false;
    // Values are read only from storage that is whole and inside the file.
    const bool readable =
        count <= 0 || count > 64 || check_dataset_storage(dataset, 0, path_of(name).c_str(), false) == storage_ok;
    if (native >= 0 && readable) ok = number_values(dataset, native, count, rank, value, is_number);
    if (!ok) {
        report_warning("error: H5Dread for %s\n", name);
    } else if (!is_number) {
        H5T_class_t cls = H5Tget_class(stored);
        if (cls == H5T_STRING && readable) {
            // Drops the "(11 values)" kind of text that number_values sets for any long
            // one-dimensional dataset.
            value.clear();
            string_values(dataset, stored, count, value);
        } else if (cls == H5T_OPAQUE) {
            value = opaque_tag(native >= 0 ? native : stored);
        }
    }
    if (native >= 0) H5Tclose(native);
    H5Tclose(stored);
    if (ok) {
        // build_hdf5_header has already written the leading "/", so a finished line reads like
        // "/entry/data = 100 x 2167 x 2070, H5T_STD_U16LE, H5Z_FILTER_LZ4".
        std::string line = std::string(name) + " = ";
        if (rank > 1)
            line += format_dims(dims, rank) + ", " + type_name + (filters.empty() ? "" : ", " + filters);
        else
            line += value;
        ok = append(line + "\n");
    }
    herr_t closed = H5Sclose(space);
    if (closed < 0) report_warning("error closing dataspace: %d\n", int(closed));
    closed = H5Dclose(dataset);
    if (closed < 0) report_warning("error closing dataset: %d\n", int(closed));
    return ok ? 0 : -1;
}

std::string link_line(hid_t group, const char* group_path, const char* member, const H5L_info_t& info)
{
    // Carries its own leading "/", since the one from build_hdf5_header was used up by the group's
    // line.
    std::string head = std::string("/") + group_path + "/" + member + " -> ";
    // The extra zero byte guarantees a terminator whatever the link value holds.
    std::vector<char> value(info.u.val_size + 1, '\0');
    if (H5Lget_val(group, member, value.data(), info.u.val_size, H5P_DEFAULT) < 0) return head + "???\n";
    if (info.type != H5L_TYPE_EXTERNAL) return head + value.data() + "\n";
    const char* file = nullptr;
    const char* object = nullptr;
    unsigned flags = 0;
    // file and object are set to point into value, so they are not freed and must be used before
    // it goes out of scope.
    if (H5Lunpack_elink_val(value.data(), info.u.val_size, &flags, &file, &object) < 0) return head + "???\n";
    // guess_image_dataset takes this form apart again, cutting at the last " ( " to get the file
    // name.
    if (object && *object) return head + file + " ( " + object + " )\n";
    return head + (file ? file : "") + "\n";
}

// The group's own line, then one line per soft or external link in it.
herr_t list_group(hid_t location, const char* name)
{
    std::string path = name;
    // Only the group's own line is shortened; the link lines below use the full name.
    if (path.size() > max_group_path) path = path.substr(0, max_group_path - 1) + "...(string too long)";
    if (!append(path + "/\n")) return -1;
    hid_t group = H5Gopen2(location, name, H5P_DEFAULT);
    // A group that can not be opened keeps its line and does not stop the visit.
    if (group < 0) return 0;
    H5G_info_t info;
    hsize_t links = H5Gget_info(group, &info) < 0 ? 0 : info.nlinks;
    bool ok = true;
    for (hsize_t i = 0; i < links && ok; ++i) {
        // Called without a buffer first, to learn the name's length, which does not include the
        // terminator.
        ssize_t length = H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_NATIVE, i, nullptr, 0, H5P_DEFAULT);
        if (length <= 0) continue;
        std::vector<char> member(size_t(length) + 1, '\0');
        H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_NATIVE, i, member.data(), member.size(), H5P_DEFAULT);
        H5L_info_t link;
        if (H5Lget_info(group, member.data(), &link, H5P_DEFAULT) < 0) {
            ok = append(std::string("/") + name + "/" + member.data() + " -> ???\n");
            continue;
        }
        // Hard links need no line, because H5Ovisit2 visits the objects behind them; it does not
        // follow soft and external links, so these would otherwise go unseen.
        if (link.type == H5L_TYPE_SOFT || link.type == H5L_TYPE_EXTERNAL)
            ok = append(link_line(group, name, member.data(), link));
    }
    H5Gclose(group);
    return ok ? 0 : -1;
}

}  // namespace

// Callback of H5Ovisit2: 0 continues the visit, and a negative value, given when memory runs out
// or a dataset fails, ends it.
herr_t build_hdf5_header(hid_t location, const char* name, const H5O_info_t* info, void*)
{
    if (!append("/")) return -1;
    // The visit calls its starting object ".", which is listed as the line "/" alone.
    if (name[0] == '.') return append("\n") ? 0 : -1;
    switch (info->type) {
    case H5O_TYPE_GROUP: return list_group(location, name);
    case H5O_TYPE_DATASET: return list_dataset(location, name);
    case H5O_TYPE_NAMED_DATATYPE: return append(std::string(name) + "  (Datatype)\n") ? 0 : -1;
    default: return append(std::string(name) + "  (Unknown)\n") ? 0 : -1;
    }
}

bool set_hdf5_header_text(const char* text, int64_t length)
{
    // Empties the buffer before the copy, so text must not point into hdf5_header.
    clear_hdf5_header();
    if (!header_room(length)) return false;
    std::memcpy(hdf5_header, text, size_t(length));
    hdf5_header[length] = '\0';
    // Measured again because a zero byte inside the given text ends it early.
    hdf5_header_length = int64_t(std::strlen(hdf5_header));
    return true;
}

void clear_hdf5_header()
{
    // The memory is kept for the next file; only the text is dropped.
    if (hdf5_header) hdf5_header[0] = '\0';
    hdf5_header_length = 0;
}

void build_hdf5_header_text(hid_t file)
{
    // Lines are added behind any text already in the buffer, so it has to be cleared before a new
    // file. If the callback ends the visit early, the lines gathered so far are still sorted and
    // kept.
    H5Ovisit2(file, H5_INDEX_NAME, H5_ITER_NATIVE, build_hdf5_header, nullptr, H5O_INFO_BASIC);
    if (!hdf5_header) return;
    sort_header_lines(hdf5_header);
    replace_word(hdf5_header, line_join, "\n");
    // Sorting strips leading white space and each replaced marker shortens the text, so the stored
    // length is out of date here.
    hdf5_header_length = int64_t(std::strlen(hdf5_header));
}

void sort_header_lines(char* text)
{
    const size_t length = std::strlen(text);
    char* sorted = static_cast<char*>(std::calloc(length + 1, 1));
    // Without memory for the copy the text stays as it was, unsorted.
    if (!sorted) return;
    std::vector<const char*> starts{text};
    // A line feed at the very end starts no further line. Lines beyond the limit get no start and
    // so are missing from the sorted text.
    for (const char* p = text; *p && starts.size() < max_header_lines; ++p)
        if (*p == '\n' && p[1] != '\0') {
            starts.push_back(p + 1);
            if (starts.size() == max_header_lines)
                report_warning("Warning: too many lines in header. Over %d\n", int(max_header_lines));
        }
    // The starts are not terminated at their line feeds, so a tie runs on into the text behind
    // each line. A line feed sorts below printable ASCII, which puts "/entry/" ahead of
    // "/entry/data = ...".
    std::stable_sort(starts.begin(), starts.end(),
                     [](const char* a, const char* b) { return compare_natural(&a, &b) < 0; });
    char* out = sorted;
    for (const char* line : starts) {
        const char* end = std::strchr(line, '\n');
        size_t n = end ? size_t(end - line) + 1 : std::strlen(line);
        std::memcpy(out, line, n);
        out += n;
    }
    *out = '\0';
    // Empty lines sort to the front and are dropped here; the test of *rest is needed because
    // strchr also finds the terminator.
    const char* rest = sorted;
    while (*rest && std::strchr(" \t\n\v\f\r", *rest)) ++rest;
    std::memmove(text, rest, std::strlen(rest) + 1);
    std::free(sorted);
}

namespace {

// Reads a run of digits as a number (saturating) and steps past it.
int64_t digit_run(const char*& p, int& run)
{
    int64_t value = 0;
    run = 0;
    // The bound leaves room for one more digit, so value * 10 + 9 can not overflow. A longer
    // number stays at INT64_MAX, and two such numbers count as equal.
    for (; is_digit(*p); ++p, ++run) value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (*p - '0');
    return value;
}

// Used when one string has ended, so a and b differ. The signed casts fix the order of bytes from
// 0x80 up, which sort before ASCII, whether or not plain char is signed.
inline int byte_order(char a, char b) { return static_cast<signed char>(a) >= static_cast<signed char>(b) ? 1 : -1; }

}  // namespace

int compare_natural(const void* a, const void* b)
{
    // The arguments point to the string pointers, as qsort passes them. Null strings sort first.
    const char* s = *static_cast<const char* const*>(a);
    const char* t = *static_cast<const char* const*>(b);
    if (s == t) return 0;
    if (!s) return -1;
    if (!t) return 1;
    for (;;) {
        if (!*s || !*t) return !*s && !*t ? 0 : byte_order(*s, *t);
        // Digit runs compare by value: "data_2" and "data_10" agree up to the underscore, then 2 <
        // 10 puts "data_2" first, where a byte comparison would not.
        if (is_digit(*s) && is_digit(*t)) {
            int run_s = 0, run_t = 0;
            int64_t x = digit_run(s, run_s), y = digit_run(t, run_t);
            if (x != y) return x < y ? -1 : 1;
            // Leading zeros count only when the value is zero, so "0" comes before "00"; "007" and
            // "7" tie and the comparison goes on behind them.
            if (x == 0 && run_s != run_t) return run_s > run_t ? 1 : -1;
            continue;
        }
        if (*s != *t) return static_cast<signed char>(*s) < static_cast<signed char>(*t) ? -1 : 1;
        ++s;
        ++t;
    }
}

void replace_word(char* text, const char* word, const char* replacement)
{
    const size_t n = std::strlen(word), m = std::strlen(replacement);
    // An empty word would match everywhere without moving on, and a longer replacement would
    // overwrite text not yet read. With m <= n the write position never passes the read position.
    if (n == 0 || m > n) return;
    char* out = text;
    for (const char* in = text; *in;) {
        if (std::strncmp(in, word, n) == 0) {
            std::memmove(out, replacement, m);
            out += m;
            in += n;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
}

std::string hdf5_type_name(hid_t type)
{
    // The first match wins, so the fixed-layout names must come before the native ones: on a
    // little-endian machine a 32-bit integer equals both H5T_STD_I32LE and H5T_NATIVE_INT. The
    // type identifiers are run-time values, so the table is filled on each call.
    const std::pair<hid_t, const char*> names[] = {
        {H5T_IEEE_F64BE, "H5T_IEEE_F64BE"}, {H5T_IEEE_F64LE, "H5T_IEEE_F64LE"},
        {H5T_STD_I8BE, "H5T_STD_I8BE"}, {H5T_STD_I8LE, "H5T_STD_I8LE"},
        {H5T_STD_I16BE, "H5T_STD_I16BE"}, {H5T_STD_I16LE, "H5T_STD_I16LE"},
        {H5T_STD_I32BE, "H5T_STD_I32BE"}, {H5T_STD_I32LE, "H5T_STD_I32LE"},
        {H5T_STD_I64BE, "H5T_STD_I64BE"}, {H5T_STD_I64LE, "H5T_STD_I64LE"},
        {H5T_STD_U8BE, "H5T_STD_U8BE"}, {H5T_STD_U8LE, "H5T_STD_U8LE"},
        {H5T_STD_U16BE, "H5T_STD_U16BE"}, {H5T_STD_U16LE, "H5T_STD_U16LE"},
        {H5T_STD_U32BE, "H5T_STD_U32BE"}, {H5T_STD_U32LE, "H5T_STD_U32LE"},
        {H5T_STD_U64BE, "H5T_STD_U64BE"}, {H5T_STD_U64LE, "H5T_STD_U64LE"},
        {H5T_STD_B8BE, "H5T_STD_B8BE"}, {H5T_STD_B8LE, "H5T_STD_B8LE"},
        {H5T_STD_B16BE, "H5T_STD_B16BE"}, {H5T_STD_B16LE, "H5T_STD_B16LE"},
        {H5T_STD_B32BE, "H5T_STD_B32BE"}, {H5T_STD_B32LE, "H5T_STD_B32LE"},
        {H5T_STD_B64BE, "H5T_STD_B64BE"}, {H5T_STD_B64LE, "H5T_STD_B64LE"},
        {H5T_NATIVE_SCHAR, "H5T_NATIVE_CHAR"}, {H5T_NATIVE_UCHAR, "H5T_NATIVE_UCHAR"},
        {H5T_NATIVE_SHORT, "H5T_NATIVE_SHORT"}, {H5T_NATIVE_USHORT, "H5T_NATIVE_USHORT"},
        {H5T_NATIVE_INT, "H5T_NATIVE_INT"}, {H5T_NATIVE_UINT, "H5T_NATIVE_UINT"},
        {H5T_NATIVE_LONG, "H5T_NATIVE_LONG"}, {H5T_NATIVE_ULONG, "H5T_NATIVE_ULONG"},
        {H5T_NATIVE_LLONG, "H5T_NATIVE_LLONG"}, {H5T_NATIVE_ULLONG, "H5T_NATIVE_ULLONG"},
        {H5T_NATIVE_FLOAT, "H5T_NATIVE_FLOAT"}, {H5T_NATIVE_DOUBLE, "H5T_NATIVE_DOUBLE"},
        {H5T_NATIVE_LDOUBLE, "H5T_NATIVE_LDOUBLE"}, {H5T_NATIVE_B8, "H5T_NATIVE_B8"},
        {H5T_NATIVE_B16, "H5T_NATIVE_B16"}, {H5T_NATIVE_B32, "H5T_NATIVE_B32"},
        {H5T_NATIVE_B64, "H5T_NATIVE_B64"}, {H5T_NATIVE_OPAQUE, "H5T_NATIVE_OPAQUE"},
        {H5T_NATIVE_HADDR, "H5T_NATIVE_HADDR"}, {H5T_NATIVE_HSIZE, "H5T_NATIVE_HSIZE"},
        {H5T_NATIVE_HSSIZE, "H5T_NATIVE_HSSIZE"}, {H5T_NATIVE_HERR, "H5T_NATIVE_HERR"},
        {H5T_NATIVE_HBOOL, "H5T_NATIVE_HBOOL"},
    };
    for (const auto& entry : names)
        if (H5Tequal(type, entry.first) > 0) return entry.second;
    // guess_image_dataset looks for the text "H5T_COMPOUND" to leave such datasets out, so the
    // spelling matters.
    return H5Tget_class(type) == H5T_COMPOUND ? "H5T_COMPOUND" : "UNKNOWN";
}

std::string list_hdf5_filters(hid_t dataset)
{
    std::string text;
    hid_t plist = H5Dget_create_plist(dataset);
    if (plist < 0) return text;
    const int count = H5Pget_nfilters(plist);
    for (int i = 0; i < count; ++i) {
        unsigned flags = 0, config = 0, values[20];
        // Goes in as the capacity of values and comes back as the filter's own count, so it has to
        // be set again for each filter.
        size_t nvalues = 20;
        char name[128] = "";
        H5Z_filter_t id = H5Pget_filter2(plist, unsigned(i), &flags, &nvalues, values, sizeof name, name, &config);
        if (i) text += ", ";
        // The separator is already written, so a filter that can not be queried leaves an empty
        // place in the list.
        if (id < 0) continue;
        switch (id) {
        case 1: text += "H5Z_FILTER_DEFLATE"; break;
        case 2: text += "H5Z_FILTER_SHUFFLE"; break;
        case 3: text += "H5Z_FILTER_FLETCHER32"; break;
        case 4: text += "H5Z_FILTER_SZIP"; break;
        case 5: text += "H5Z_FILTER_NBIT"; break;
        case 6: text += "H5Z_FILTER_SCALEOFFSET"; break;
        case 305: text += "H5Z_FILTER_LZO"; break;
        case 307: text += "H5Z_FILTER_BZIP2"; break;
        case 32000: text += "H5Z_FILTER_LZF"; break;
        case 32001: text += "H5Z_FILTER_BLOSC"; break;
        case 32002: text += "H5Z_FILTER_MAFISC"; break;
        case 32003: text += "H5Z_FILTER_SNAPPY"; break;
        case 32004: text += "H5Z_FILTER_LZ4"; break;
        case 32005: text += "H5Z_FILTER_APAX"; break;
        case 32006: text += "H5Z_FILTER_CBF"; break;
        case 32007: text += "H5Z_FILTER_JPEG-XR"; break;
        case 32008: text += "H5Z_FILTER_BITSHUFFLE"; break;
        // Other filters appear under the name the library reports, which may be empty.
        default: text += name; break;
        }
    }
    H5Pclose(plist);
    return text;
}

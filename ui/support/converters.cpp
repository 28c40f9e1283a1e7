/*
 * Turns resource text into Motif compound strings and into tables of them, and gives the toolkit
 * both conversions as type converters. Both start at source_text and end in store_converted, which
 * hands the value over in the toolkit's holder or the caller's storage. The table converter calls
 * the string converter once for each piece, so both read a text by the same rules. A value that
 * cannot be handed over is freed at once, and one that was is left to the registered destructors.
 * convert_string_resource goes through the toolkit, so register_converters must have run before it
 * for these rules to apply.
 */
#include "ui/support/converters.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "ui/support/resource_rules.h"
#include "ui/support/state.h"
#include "ui/support/xmstring_syntax.h"

namespace {

const char* const default_tag = XmSTRING_DEFAULT_CHARSET;  // the empty tag: the locale's character set

// Only warns: the conversion goes on and ignores the extra arguments.
void warn_extra_arguments(Display* dpy, Cardinal count, const char* name, const char* text)
{
    if (count == 0) return;
    XtAppWarningMsg(XtDisplayToApplicationContext(dpy), name, "wrongParameters", "XtToolkitError", text,
                    nullptr, nullptr);
}

// Appends piece to result (both freed, the joined string kept in result).
void append(XmString& result, XmString piece)
{
    // The concatenation is a new string that shares nothing with its operands, so both can be
    // freed.
    XmString joined = XmStringConcat(result, piece);
    XmStringFree(result);
    XmStringFree(piece);
    result = joined;
}

XmString direction_component(bool right_to_left)
{
    return XmStringDirectionCreate(right_to_left ? XmSTRING_DIRECTION_R_TO_L : XmSTRING_DIRECTION_L_TO_R);
}

// The text in the locale's multibyte form; empty when it cannot be converted.
std::string multibyte(const std::wstring& text)
{
    // The first pass, with no destination, only counts the bytes; the second writes them. Source
    // pointer and shift state start afresh for each pass. The count leaves out the terminator,
    // which the std::string supplies itself.
    const wchar_t* src = text.c_str();
    std::mbstate_t state{};
    size_t n = std::wcsrtombs(nullptr, &src, 0, &state);
    if (n == static_cast<size_t>(-1)) return std::string();
    std::string out(n, '\0');
    src = text.c_str();
    state = std::mbstate_t{};
    std::wcsrtombs(&out[0], &src, n, &state);
    return out;
}

// The text in wide characters; false when it is not valid in the locale.
bool wide(const char* text, std::wstring& out)
{
    const char* src = text;
    std::mbstate_t state{};
    size_t n = std::mbsrtowcs(nullptr, &src, 0, &state);
    if (n == static_cast<size_t>(-1)) return false;
    out.assign(n, L'\0');
    src = text;
    state = std::mbstate_t{};
    std::mbsrtowcs(&out[0], &src, n, &state);
    return true;
}

// right_to_left carries the direction in force from one segment to the next, so a direction
// component is added only at a change: segments running left, right, right, left add two.
void append_segment(XmString& result, bool& right_to_left, const xm_segment& seg)
{
    if (seg.right_to_left != right_to_left) {
        append(result, direction_component(seg.right_to_left));
        right_to_left = seg.right_to_left;
    }
    if (!seg.text.empty()) {
        std::string text = multibyte(decode_xm_escapes(seg.text));
        std::string tag = seg.tag.empty() ? std::string(default_tag) : multibyte(seg.tag);
        append(result, XmStringCreate(&text[0], &tag[0]));
    }
    if (seg.separator) append(result, XmStringSeparatorCreate());
}

// A "::" text (rest is what follows the colons). A rest that is not valid in
// the locale's multibyte encoding is taken as plain text, byte for byte.
XmString make_segmented_xmstring(const char* rest)
{
    // The string opens left to right, which is the state right_to_left must start from below.
    XmString result = direction_component(false);
    std::wstring text;
    if (!wide(rest, text)) {
        append(result, XmStringCreate(const_cast<char*>(rest), const_cast<char*>(default_tag)));
        return result;
    }
    bool right_to_left = false;
    for (const xm_segment& seg : parse_xm_segments(text)) append_segment(result, right_to_left, seg);
    return result;
}

// Stores a converted value of type T by the converter convention: into holder
// when to gives no storage, into to's storage when it is large enough. False
// (with the toolkit's warning, the size needed in to) when it is too small.
template <typename T>
bool store_converted(Display* dpy, XrmValue* to, T value, T& holder, const char* text, const char* type)
{
    // The holder is shared by later conversions of the same type, so the next one that gives no
    // storage overwrites it.
    if (!to->addr) {
        holder = value;
        to->addr = reinterpret_cast<XPointer>(&holder);
        to->size = sizeof(T);
        return true;
    }
    // Compared before the next line replaces the caller's size with the size needed.
    bool fits = to->size >= sizeof(T);
    to->size = sizeof(T);
    if (fits) {
        std::memcpy(to->addr, &value, sizeof(T));
        return true;
    }
    XtDisplayStringConversionWarning(dpy, text, type);
    return false;
}

// Relies on the null entry that ends the table; the strings go first, then the array.
void free_table(XmStringTable table)
{
    for (XmStringTable p = table; *p; p++) XmStringFree(*p);
    XtFree(reinterpret_cast<char*>(table));
}

// The table of the pieces of text, each converted as one compound string.
XmStringTable make_xmstring_table(Display* dpy, const char* text)
{
    std::vector<std::string> pieces = split_xm_table(text);
    // One slot more than there are pieces, for the closing null: two pieces take three slots, and
    // table[2] ends the table.
    XmStringTable table = reinterpret_cast<XmStringTable>(XtMalloc((pieces.size() + 1) * sizeof(XmString)));
    for (size_t i = 0; i < pieces.size(); i++) {
        XrmValue from{static_cast<unsigned>(pieces[i].size() + 1), const_cast<char*>(pieces[i].c_str())};
        // The slot itself is the destination and is exactly large enough, so the converter writes
        // straight into the table and leaves converted_xmstring alone.
        XrmValue to{sizeof(XmString), reinterpret_cast<XPointer>(&table[i])};
        Cardinal none = 0;
        cvtStringToXmString(dpy, nullptr, &none, &from, &to, nullptr);
    }
    table[pieces.size()] = nullptr;
    return table;
}

const char* source_text(const XrmValue* from)
{
    return (from && from->addr) ? reinterpret_cast<const char*>(from->addr) : "";
}

}  // namespace

XmString make_xmstring(const char* text)
{
    if (!text) text = "";
    if (std::strncmp(text, "::", 2) == 0) return make_segmented_xmstring(text + 2);
    return XmStringCreateLtoR(const_cast<char*>(text), const_cast<char*>(default_tag));
}

Boolean cvtStringToXmString(Display* dpy, XrmValue*, Cardinal* num_args, XrmValue* from, XrmValue* to,
                            XtPointer*)
{
    warn_extra_arguments(dpy, num_args ? *num_args : 0, "cvtStringToXmString",
                         "String to XmString converter needs no extra arguments");
    const char* text = source_text(from);
    XmString result = make_xmstring(text);
    if (store_converted(dpy, to, result, converted_xmstring, text, XmRXmString)) return True;
    // On False the toolkit takes no value, so nobody else would free this one.
    XmStringFree(result);
    return False;
}

Boolean cvtStringToXmStringTable(Display* dpy, XrmValue*, Cardinal* num_args, XrmValue* from, XrmValue* to,
                                 XtPointer*)
{
    warn_extra_arguments(dpy, num_args ? *num_args : 0, "cvtStringToXmStringTable",
                         "String to XmStringTable converter needs no extra arguments");
    const char* text = source_text(from);
    XmStringTable table = make_xmstring_table(dpy, text);
    if (store_converted(dpy, to, table, converted_xmstring_table, text, XmRXmStringTable)) return True;
    free_table(table);
    return False;
}

void free_xmstring_converted(XtAppContext, XrmValue* to, XtPointer, XrmValue*, Cardinal*)
{
    // The address is that of the stored XmString, not the string itself, hence the extra
    // dereference.
    if (to && to->addr) XmStringFree(*reinterpret_cast<XmString*>(to->addr));
}

void free_xmstring_table_converted(XtAppContext, XrmValue* to, XtPointer, XrmValue*, Cardinal*)
{
    // A null table is skipped because free_table reads the first entry at once.
    if (to && to->addr && *reinterpret_cast<XmStringTable*>(to->addr))
        free_table(*reinterpret_cast<XmStringTable*>(to->addr));
}

void register_converters(XtAppContext app)
{
    XtAppSetTypeConverter(app, XmRString, XmRXmString, cvtStringToXmString, nullptr, 0, XtCacheNone,
                          free_xmstring_converted);
    XtAppSetTypeConverter(app, XmRString, XmRXmStringTable, cvtStringToXmStringTable, nullptr, 0, XtCacheNone,
                          free_xmstring_table_converted);
}

namespace {

// For these types the caller gets the address: a String's address is the text itself, and a
// floating value would not survive being read as an integer.
bool is_address_type(const char* type)
{
    return std::strcmp(type, "String") == 0 || std::strcmp(type, "Double") == 0 || std::strcmp(type, "Float") == 0;
}

}  // namespace

long convert_string_resource(Widget widget, const char* text, const char* type, int, Boolean* ok)
{
    *ok = False;
    if (!widget || !text || !type) return 0;
    XrmValue from{static_cast<unsigned>(std::strlen(text) + 1), const_cast<char*>(text)};
    // With no storage given, the converter supplies its own and reports the size, which tells
    // read_converted_value how many bytes to read: one for a Boolean, for instance.
    XrmValue to{0, nullptr};
    if (!XtConvertAndStore(widget, XmRString, &from, type, &to) || !to.addr) return 0;
    long value = is_address_type(type) ? reinterpret_cast<long>(to.addr) : read_converted_value(to.addr, to.size);
    *ok = True;
    return value;
}

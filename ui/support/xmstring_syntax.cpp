#include "ui/support/xmstring_syntax.h"

#include <cwchar>

namespace {

bool is_delimiter(wchar_t c) { return c == L'#' || c == L'"' || c == L':'; }

// The first delimiter at or after i, or the end; a backslash and the character
// after it are passed over together.
size_t scan_to_delimiter(const std::wstring& s, size_t i)
{
    while (i < s.size() && !is_delimiter(s[i])) i += (s[i] == L'\\' && i + 1 < s.size()) ? 2 : 1;
    return i;
}

// The closing quote of a text opened just before i that no backslash escapes, or the end.
size_t scan_to_quote(const std::wstring& s, size_t i)
{
    while (i < s.size() && s[i] != L'"') i += (s[i] == L'\\' && i + 1 < s.size()) ? 2 : 1;
    return i < s.size() ? i : s.size();
}

bool is_one_of(wchar_t c, const wchar_t* set) { return c != 0 && std::wcschr(set, c) != nullptr; }

// After a "t" or "f" option: a ":" with "l" or "r" sets the direction (both
// consumed). Returns false when a ":" with anything else follows, which ends
// the segment and is left for the next one.
bool read_direction_suffix(const std::wstring& s, size_t& i, xm_segment& seg)
{
    if (i >= s.size() || s[i] != L':') return true;
    wchar_t next = i + 1 < s.size() ? s[i + 1] : 0;
    if (!is_one_of(next, L"lLrR")) return false;
    seg.right_to_left = is_one_of(next, L"rR");
    i += 2;
    return true;
}

// Reads the option group whose ":" is at i; false when the segment ends there.
bool read_options(const std::wstring& s, size_t& i, xm_segment& seg)
{
    i++;
    if (i >= s.size()) return true;
    wchar_t c = s[i++];
    if (is_one_of(c, L"tT1fF0")) {
        seg.separator = is_one_of(c, L"tT1");
        return read_direction_suffix(s, i, seg);
    }
    if (is_one_of(c, L"rRlL")) seg.right_to_left = is_one_of(c, L"rR");
    // Any other character ends the group and is passed over with it.
    return true;
}

// Reads one segment starting at i, which is below the end; advances i past it.
xm_segment read_segment(const std::wstring& s, size_t& i)
{
    xm_segment seg{L"", L"", false, false};
    if (!is_delimiter(s[i])) {
        seg.text = s.substr(i);
        i = s.size();
        return seg;
    }
    bool has_tag = false, has_options = false;
    while (i < s.size()) {
        wchar_t c = s[i];
        if (c == L'#') {
            if (has_tag) break;
            has_tag = true;
            size_t end = scan_to_delimiter(s, i + 1);
            seg.tag = s.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == L':') {
            if (has_options) break;
            has_options = true;
            if (!read_options(s, i, seg)) break;
        } else if (c == L'"') {
            size_t end = scan_to_quote(s, i + 1);
            seg.text = s.substr(i + 1, end - i - 1);
            i = end < s.size() ? end + 1 : end;
            break;
        } else {
            i++;
        }
    }
    return seg;
}

wchar_t escaped_character(wchar_t c)
{
    switch (c) {
    case L'n': return L'\n';
    case L't': return L'\t';
    case L'r': return L'\r';
    case L'f': return L'\f';
    case L'v': return L'\v';
    default: return c;
    }
}

// Bytes of the multibyte character at p (at most 4 looked at); a byte that
// begins no valid character counts as one.
size_t character_length(const char* p, size_t left)
{
    std::mbstate_t state{};
    size_t n = std::mbrlen(p, left < 4 ? left : 4, &state);
    return (n == 0 || n > left) ? 1 : n;
}

}  // namespace

std::vector<xm_segment> parse_xm_segments(const std::wstring& text)
{
    std::vector<xm_segment> segments;
    size_t i = 0;
    while (i < text.size()) segments.push_back(read_segment(text, i));
    return segments;
}

std::wstring decode_xm_escapes(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == L'\\' && i + 1 < text.size())
            out += escaped_character(text[++i]);
        else
            out += text[i];
    }
    return out;
}

std::vector<std::string> split_xm_table(const std::string& text)
{
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    size_t start = 0, i = 0;
    bool quoted = false;
    while (i < text.size()) {
        char c = text[i];
        size_t n = character_length(&text[i], text.size() - i);
        if (c == '\\' && i + n < text.size()) n += character_length(&text[i + n], text.size() - i - n);
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ',' || c == '\n')) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
        i += n;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

#include "formats/smv_header.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/raw_layout.h"

namespace {

constexpr int length_field = 15;   // first byte of the five-character length field
constexpr int pad_reserve = 1024;  // room kept free for pad_smv_header's padding

// Writes length, right-aligned in five characters, into the length field; a
// digit just after the field (left from a longer value) becomes a blank.
void write_length_field(char* text, int length)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%5d", length);
    std::memcpy(text + length_field, digits, 5);
    if (std::isdigit(static_cast<unsigned char>(text[length_field + 5])))
        text[length_field + 5] = ' ';
}

// The "}" that ends the header: the first one that starts a line, as the
// reader takes it. A "}" inside a value ends nothing. Null when there is none.
char* header_end(char* text)
{
    for (char* p = std::strchr(text, '}'); p; p = std::strchr(p + 1, '}'))
        if (p == text || p[-1] == '\n') return p;
    return nullptr;
}

// True when the line's key, as the reader takes it (the text before "=" without
// blanks, in any case), is key.
bool same_key(const char* line, size_t length, const char* key)
{
    const char* eq = static_cast<const char*>(std::memchr(line, '=', length));
    if (!eq) return false;
    const size_t key_length = std::strlen(key);
    size_t matched = 0;
    for (const char* p = line; p < eq; p++) {
        if (std::isspace(static_cast<unsigned char>(*p))) continue;
        if (matched == key_length || std::tolower(static_cast<unsigned char>(*p)) !=
                                         std::tolower(static_cast<unsigned char>(key[matched])))
            return false;
        matched++;
    }
    return matched == key_length;
}

}  // namespace

void put_smv_value(const char* key, const char* value, char* text)
{
    const char* brace = header_end(text);
    const size_t end = brace ? size_t(brace - text) : std::strlen(text);
    std::string head(text, end);
    const std::string line = std::string(key) + "=" + value + ";";
    // The key's first line takes the new value in its place; later lines of
    // the key go, so that a reader taking the first value and one taking the
    // last read the same. The first line ("{") holds no key.
    bool placed = false;
    for (size_t at = head.find('\n'); at != std::string::npos && at < head.size();) {
        size_t start = at + 1;
        size_t stop = std::min(head.find('\n', start), head.size());
        if (!same_key(head.data() + start, stop - start, key)) {
            at = stop;
        } else if (!placed) {
            head.replace(start, stop - start, line);
            placed = true;
            at = start + line.size();
        } else {
            head.erase(start - 1, stop - start + 1);  // the line and the newline before it
            at = start - 1;
        }
    }
    if (!placed) {
        if (!head.empty() && head.back() != '\n') head += '\n';
        head += line + "\n";
    }
    head += "}\f\n";
    while (head.size() % 4 != 0) head += ' ';
    if (head.size() + 4 > size_t(smv_header_capacity - pad_reserve)) return;

    // A shorter header leaves blanks where its old end stood.
    const size_t old_end = brace ? end + 3 : end;
    std::memcpy(text, head.data(), head.size());
    if (old_end > head.size()) std::memset(text + head.size(), ' ', old_end - head.size());
    // Without a "}" the text ended here; with one, bytes beyond lie outside the header.
    if (!brace) text[head.size()] = '\0';
    if (head.size() > 512) write_length_field(text, int(head.size()));
}

void get_smv_value(const char* key, char* out, const char* text)
{
    out[0] = '\0';
    const char* brace = header_end(const_cast<char*>(text));
    size_t limit = brace ? size_t(brace - text) : std::strlen(text);
    std::string pattern = std::string("\n") + key + "=";
    const char* found = nullptr;
    for (size_t i = 0; i + pattern.size() <= limit; i++)
        if (std::memcmp(text + i, pattern.data(), pattern.size()) == 0) found = text + i;
    if (!found) return;

    const char* value = found + pattern.size();
    size_t n = 0;
    while (value[n] && value[n] != ';' && n < size_t(smv_value_size - 1)) n++;
    std::memcpy(out, value, n);
    out[n] = '\0';
}

void pad_smv_header(char* text, int block)
{
    if (block < 1) block = 1;
    char* brace = header_end(text);
    if (!brace) {
        size_t end = std::strlen(text);
        text[end] = '\n';
        text[end + 1] = '}';
        brace = text + end + 1;
    }
    brace[1] = '\f';
    brace[2] = '\n';
    size_t length = size_t(brace - text) + 3;
    size_t padded = (length + block - 1) / block * size_t(block);
    if (padded >= size_t(smv_header_capacity))
        padded = length;  // cannot happen within put's reserve
    std::memset(text + length, ' ', padded - length);
    text[padded] = '\0';
    if (padded > size_t(length_field + 5)) write_length_field(text, int(padded));
}

void make_smv_header()
{
    std::memset(smv_header, 0, sizeof smv_header);
    int n = std::snprintf(smv_header, 512,
                          "{\nHEADER_BYTES=  512;\nCOMMENT=Written by qelm;\nDIM=2;\n"
                          "SIZE1=%d;\nSIZE2=%d;\nTYPE=unsigned_short;\n"
                          "BYTE_ORDER=little_endian;\n}\f\n",
                          image_nx, image_ny);
    for (int i = n; i < 512; i++) smv_header[i] = '\n';
    smv_header[512] = '\0';
}

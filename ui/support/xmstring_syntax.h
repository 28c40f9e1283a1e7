// The text forms the compound-string converters accept, parsed without the
// toolkit: the "::" segment syntax (tagged, quoted, directed texts with
// separators) and the splitting of a table text into its pieces.
#pragma once
#include <string>
#include <vector>

// One segment of a "::" text, in the order the compound string receives it.
struct xm_segment {
    std::wstring tag;        // font-list tag; empty = the default tag
    std::wstring text;       // text as written (escapes not yet decoded); empty = no text component
    bool right_to_left;      // writing direction of the segment
    bool separator;          // a separator component follows the text
};

// Segments of the text after the leading "::" (already in wide characters).
std::vector<xm_segment> parse_xm_segments(const std::wstring& text);

// A segment text with its backslash escapes decoded: \n \t \r \f \v give their
// control characters, a backslash before any other character gives that
// character, and a trailing backslash stays.
std::wstring decode_xm_escapes(const std::wstring& text);

// Pieces of a table text: cut at every "," and newline outside double quotes
// and not escaped by a backslash. Quotes and backslashes stay in the pieces.
// n separators give n + 1 pieces (empty ones included); the empty text gives none.
// Walked by multibyte characters of the current locale.
std::vector<std::string> split_xm_table(const std::string& text);

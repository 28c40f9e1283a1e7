// The form every help text keeps: printable ASCII and newlines, an empty first
// line, a newline at the end (the Control page two), lines of at most 61
// characters, running text justified to the margin with one empty line
// between paragraphs; and for the manual page its sections in order and its
// columns. The checker returns one line per fault found ("line N: ...").
#pragma once
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace help_form {

constexpr size_t margin = 61;

inline const std::vector<std::string>& manual_sections()
{
    static const std::vector<std::string> names = {"NAME",     "SYNOPSIS",    "DESCRIPTION",
                                                   "OPTIONS",  "USAGE",       "SOCKET COMMANDS",
                                                   "EXAMPLES", "ENVIRONMENT VARIABLES", "DIAGNOSTICS",
                                                   "SEE ALSO"};
    return names;
}

inline std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline size_t indent_of(const std::string& line) { return line.find_first_not_of(' '); }

inline bool is_blank(const std::string& line, bool manual) { return manual ? line == " " : line.empty(); }

struct fault_list {
    std::vector<std::string> faults;
    void add(size_t line, const std::string& what) { faults.push_back("line " + std::to_string(line + 1) + ": " + what); }
};

// Characters and the text's two ends.
inline void check_characters(const std::string& text, int endings, fault_list& out)
{
    size_t line = 0;
    for (char c : text) {
        if (c == '\n') line++;
        else if (c == '\t') out.add(line, "tab");
        else if (c < 32 || c > 126) out.add(line, "not printable ASCII");
    }
    if (text.empty() || text[0] != '\n') out.add(0, "the text does not begin with a newline");
    std::string end(size_t(endings), '\n');
    bool ends = text.size() > size_t(endings) && text.compare(text.size() - end.size(), end.size(), end) == 0 &&
                text[text.size() - end.size() - 1] != '\n';
    if (!ends) out.add(line, "the text does not end with exactly " + std::to_string(endings) + " newline(s)");
}

// Line lengths, empty lines and justification: every line of running text but
// a paragraph's last reaches the margin. Running text starts at one of the
// prose columns; a run of lines at the same prose column is one paragraph.
inline void check_lines(const std::vector<std::string>& lines, bool manual, int endings, fault_list& out)
{
    const std::vector<size_t> prose = manual ? std::vector<size_t>{4, 11, 15} : std::vector<size_t>{0};
    auto is_prose = [&](size_t i) {
        if (i >= lines.size() || lines[i].empty() || is_blank(lines[i], manual)) return size_t(-1);
        size_t at = indent_of(lines[i]);
        for (size_t p : prose)
            if (at == p) return at;
        return size_t(-1);
    };
    // The last lines are the extra endings of the Control page.
    size_t body_end = lines.size() - size_t(endings - 1);
    for (size_t i = 1; i < body_end; i++) {
        const std::string& l = lines[i];
        if (l.size() > margin) out.add(i, "longer than 61 characters");
        if (l.empty() && manual) out.add(i, "an empty line without its space");
        if (!l.empty() && l.back() == ' ' && !is_blank(l, manual)) out.add(i, "a blank at the end");
        if (is_blank(l, manual) && i + 1 < body_end && is_blank(lines[i + 1], manual))
            out.add(i, "two empty lines");
        if (!manual && l == " ") out.add(i, "an empty line holding a space");
        size_t column = is_prose(i);
        if (column != size_t(-1) && is_prose(i + 1) == column && i + 1 < body_end && l.size() != margin)
            out.add(i, "running text not justified to the margin");
    }
    if (!lines.empty() && !lines[0].empty()) out.add(0, "the first line is not empty");
}

// The manual page: its sections in order, headings at column 1, bodies at 4,
// option, socket command and environment entries at 8 with their text at 11,
// keys at 8 with their text at 15.
inline void check_manual_columns(const std::vector<std::string>& lines, fault_list& out)
{
    std::vector<std::string> found;
    std::string section;
    for (size_t i = 1; i < lines.size(); i++) {
        const std::string& l = lines[i];
        if (is_blank(l, true) || l.empty()) continue;
        size_t at = indent_of(l);
        if (at == 1) {
            section = l.substr(1);
            found.push_back(section);
            continue;
        }
        if (section == "OPTIONS" || section == "ENVIRONMENT VARIABLES") {
            bool entry = at == 8 && (section == "OPTIONS" ? l[8] == '-' : std::isupper(static_cast<unsigned char>(l[8])));
            if (!entry && at != 11 && at != 14) out.add(i, "not in an entry's columns (8, 11)");
        } else if (section == "SOCKET COMMANDS") {
            bool entry = at == 8 && std::islower(static_cast<unsigned char>(l[8]));
            if (!entry && at != 4 && at != 11) out.add(i, "not in the socket section's columns (4, 8, 11)");
        } else if (section == "USAGE" && at == 8 && l.find("qelm ") != 8) {
            if (l.size() < 16 || l[14] != ' ' || l[15] == ' ')
                out.add(i, "a key whose text is not at column 15");
        } else if (at != 4 && at != 8 && at != 14 && at != 15) {
            out.add(i, "not in the page's columns");
        }
    }
    if (found != manual_sections()) out.add(0, "the sections are not NAME ... SEE ALSO in order");
}

// Every fault of text; endings is the number of newlines it ends with.
inline std::vector<std::string> check(const std::string& text, bool manual, int endings = 1)
{
    fault_list out;
    check_characters(text, endings, out);
    std::vector<std::string> lines = split_lines(text);
    if (lines.empty()) return out.faults;
    check_lines(lines, manual, endings, out);
    if (manual) check_manual_columns(lines, out);
    return out.faults;
}

}  // namespace help_form

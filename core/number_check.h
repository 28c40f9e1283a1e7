// The one check every number field of the windows and the socket's number
// arguments go through: whether a text is a number its setting can hold, and
// how a window says a refusal. A field names its setting's rule; the rules
// live with the windows and the socket's parser, the check and the windows'
// wording only here (the socket words its refusals as its manual page does).
#pragma once
#include <string>

// How a field's number is written.
enum class number_form {
    whole,  // an integer as the socket reads one: a sign and digits, nothing more ("1.5", "1e3" refused)
    real,   // any finite decimal number, a fraction or an exponent allowed
};

// What a field's setting holds. The range is taken inclusively, except the
// lowest value itself when above_lowest is set (a distance lies above 0); an
// infinite highest means no upper bound.
struct number_rule {
    const char* name;  // the field as messages name it: "Overload", "Slab", "Min. I/Sigma"
    number_form form;
    double lowest, highest;
    bool above_lowest = false;  // the lowest value itself is refused
    bool nonzero = false;       // 0 is refused as well (a stride of 0 steps nowhere)
    bool truncated = false;     // an int setting: a fraction is cut toward zero before the range test
};

enum class number_verdict {
    taken,         // a number within the range: in *value
    out_of_range,  // a finite number the setting cannot hold: in *value (not truncated)
    not_a_number,  // empty, blanks, a word, text after the number, not-a-number, an infinity or
                   // a number beyond the doubles ("1e999"): *value untouched
};

// Reads text (blanks around the number allowed) under rule.
number_verdict check_number(const number_rule& rule, const char* text, double* value);

// What the rule takes: "a whole number from 1 to 2147483647", "a number above
// 0", "a whole number from -2147483648 to 2147483647 other than 0".
std::string number_range_text(const number_rule& rule);

// The refusal: "NAME \"TEXT\" refused: <number_range_text>. It stays IN_FORCE."
// (the last sentence left out when in_force is empty: nothing stays). The
// text is cut at 100 characters.
std::string number_refusal(const number_rule& rule, const std::string& text, const std::string& in_force);

// The int rules most fields use: the whole int range, whole or truncated.
number_rule whole_int_rule(const char* name, double lowest = -2147483648.0, double highest = 2147483647.0);
number_rule truncated_int_rule(const char* name, double lowest = -2147483648.0, double highest = 2147483647.0);

/*
 * Decides whether a typed text is a number that a rule accepts, and words the range and the
 * refusal for messages. check_number parses the text, cuts the fraction if the rule asks for it,
 * and only then tests the range. The wording functions read the same rule, so a message follows
 * the limits that were tested.
 */
#include "core/number_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/text.h"

namespace {

constexpr size_t shown_text_limit = 100;  // characters of a refused text the message repeats

// A sign and digits with nothing but blanks around them.
bool whole_text(const char* text)
{
    const char* p = skip_blanks(text);
    if (*p == '+' || *p == '-') p++;
    if (!is_digit(*p)) return false;
    while (is_digit(*p)) p++;
    return *skip_blanks(p) == '\0';
}

// The finite number text holds, blanks around it allowed; false for anything else.
bool read_finite(const char* text, number_form form, double* value)
{
    // Tested before strtod, which would also accept "1.5" and "1e3".
    if (form == number_form::whole && !whole_text(text)) return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // end equal to text means nothing was converted. isfinite turns away "inf", "nan" and "1e999",
    // which strtod returns as an infinity.
    if (end == text || *skip_blanks(end) != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool in_range(const number_rule& rule, double v)
{
    // Sees the value after any truncation, so 0.5 under a truncated, nonzero rule counts as 0 and
    // is refused.
    if (rule.nonzero && v == 0) return false;
    if (rule.above_lowest ? !(v > rule.lowest) : !(v >= rule.lowest)) return false;
    return v <= rule.highest;
}

std::string bound(double v)
{
    char text[32];
    // Ten significant digits print 2147483647 in full; plain %g would show 2.14748e+09.
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

}  // namespace

number_verdict check_number(const number_rule& rule, const char* text, double* value)
{
    double v = 0;
    if (!text || !read_finite(text, rule.form, &v)) return number_verdict::not_a_number;
    // With limits 1 to 10, "10.7" is taken as 10, while "0.9" becomes 0 and is refused, with 0.9
    // handed back.
    const double held = rule.truncated ? std::trunc(v) : v;
    if (!in_range(rule, held)) {
        *value = v;
        return number_verdict::out_of_range;
    }
    *value = held;
    return number_verdict::taken;
}

std::string number_range_text(const number_rule& rule)
{
    std::string text = rule.form == number_form::whole ? "a whole number" : "a number";
    if (rule.above_lowest)
        text += " above " + bound(rule.lowest) + (std::isinf(rule.highest) ? "" : " and at most " + bound(rule.highest));
    else
        text += " from " + bound(rule.lowest) + " to " + bound(rule.highest);
    if (rule.nonzero) text += " other than 0";
    return text;
}

std::string number_refusal(const number_rule& rule, const std::string& text, const std::string& in_force)
{
    std::string said = std::string(rule.name) + " \"" + text.substr(0, shown_text_limit) +
                       "\" refused: " + number_range_text(rule) + ".";
    if (!in_force.empty()) said += " It stays " + in_force + ".";
    return said;
}

number_rule whole_int_rule(const char* name, double lowest, double highest)
{
    // The three flags are left to their defaults, all false.
    return {name, number_form::whole, lowest, highest};
}

number_rule truncated_int_rule(const char* name, double lowest, double highest)
{
    // The real form lets "2.7" through the parser; truncated then makes it 2.
    number_rule rule{name, number_form::real, lowest, highest};
    rule.truncated = true;
    return rule;
}

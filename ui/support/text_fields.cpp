/*
 * Moves text, numbers and toggle states between the program and its Motif widgets. The numeric
 * setters format into message_buffer and end, like set_text_string, in show_text, which holds
 * writing_field_text true round the write. Readers go through get_text_string; the number readers
 * check the copy against a rule and either hand out the value or restore the setting in force.
 * style_scroll_bars stands apart and dresses a scrolled window's bars.
 */
#include "ui/support/text_fields.h"

#include <Xm/ScrollBar.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "core/messages.h"
#include "core/window_start.h"
#include "ui/support/number_text.h"
#include "ui/support/resources.h"
#include "ui/support/state.h"

// Text widgets are driven through the XmText calls, which serve single-line
// text fields as well as multi-line texts.

namespace {

bool usable(Widget w) { return w && !standalone_mode; }

void show_text(Widget field, const char* text, bool cursor_to_end)
{
    // XmTextSetString runs the field's value-changed callbacks before it returns, so the flag has
    // to be up across the call for them to see it.
    writing_field_text = true;
    XmTextSetString(field, const_cast<char*>(text));
    writing_field_text = false;
    if (cursor_to_end) XmTextSetInsertionPosition(field, XmTextGetLastPosition(field));
}

// Formats value into message_buffer with format and shows it.
template <typename T>
void show_formatted(Widget field, void (*format)(char*, size_t, T), T value, bool cursor_to_end = true)
{
    // Tested before formatting, so that a call without a usable field leaves message_buffer as it
    // was.
    if (!usable(field)) return;
    format(message_buffer, sizeof message_buffer, value);
    show_text(field, message_buffer, cursor_to_end);
}

}  // namespace

void set_text_int(Widget field, int value) { show_formatted(field, format_int, value); }
void set_text_number(Widget field, double value) { show_formatted(field, format_number, value, false); }
void set_text_float2(Widget field, double value) { show_formatted(field, format_float2, value); }
void set_text_float4(Widget field, double value) { show_formatted(field, format_float4, value); }
void set_text_exp(Widget field, double value) { show_formatted(field, format_exp, value); }
void set_text_general(Widget field, double value) { show_formatted(field, format_general, value); }

void set_text_fixed(Widget field, double value, int digits)
{
    if (!usable(field)) return;
    format_fixed(message_buffer, sizeof message_buffer, value, digits);
    show_text(field, message_buffer, true);
}

void set_text_string(Widget field, const char* text)
{
    if (usable(field)) show_text(field, text ? text : "", true);
}

std::string get_text_string(Widget field)
{
    if (!usable(field)) return std::string();
    char* text = XmTextGetString(field);
    if (!text) return std::string();
    std::string copy(text);
    // XmTextGetString allocates the text for its caller, who frees it with XtFree; the string
    // above keeps its own copy.
    XtFree(text);
    return copy;
}

void refuse_number_field(Widget field, const number_rule& rule, const std::string& text, const std::string& in_force)
{
    print_message(number_refusal(rule, text, in_force).c_str());
    // This write bypasses message_buffer, so it cannot overwrite a message held there.
    set_text_string(field, in_force.c_str());
}

bool take_number_field(Widget field, const number_rule& rule, const std::string& in_force, double* value)
{
    if (!usable(field)) return false;
    const std::string text = get_text_string(field);
    double v = 0;
    if (check_number(rule, text.c_str(), &v) == number_verdict::taken) {
        *value = v;
        return true;
    }
    refuse_number_field(field, rule, text, in_force);
    return false;
}

bool take_int_field(Widget field, const number_rule& rule, int in_force, int* value)
{
    double v = 0;
    if (!take_number_field(field, rule, std::to_string(in_force), &v)) return false;
    *value = int(v);  // an int setting's rule keeps v within int
    return true;
}

void set_toggle_quiet(Widget toggle, int on)
{
    // The last argument is Motif's notify flag; False keeps the value-changed callbacks from
    // running.
    if (usable(toggle)) XmToggleButtonSetState(toggle, on ? True : False, False);
}


int style_scroll_bars(Widget scrolled_window)
{
    if (!usable(scrolled_window)) return 0;
    WidgetList children = nullptr;
    Cardinal child_count = 0;
    XtVaGetValues(scrolled_window, XmNnumChildren, &child_count, XmNchildren, &children, nullptr);
    // Eight places hold the four sizes and up to four colours below; a further resource needs a
    // larger array.
    Arg args[8];
    int n = 0;
    // The increment stands outside because XtSetArg is a macro that evaluates its first argument
    // twice. Width and height are both set since one list serves vertical and horizontal bars.
    XtSetArg(args[n], XmNwidth, 51), n++;
    XtSetArg(args[n], XmNheight, 51), n++;
    XtSetArg(args[n], XmNborderWidth, 0), n++;
    XtSetArg(args[n], XmNshadowThickness, 6), n++;
    add_colour_arg(scrolled_window, args, &n, XmNbackground, "Peach Puff");
    add_colour_arg(scrolled_window, args, &n, XmNtopShadowColor, "White");
    add_colour_arg(scrolled_window, args, &n, XmNbottomShadowColor, "Gray40");
    add_colour_arg(scrolled_window, args, &n, XmNtroughColor, "Peach Puff");
    for (Cardinal i = 0; i < child_count; i++)
        if (XmIsScrollBar(children[i])) XtSetValues(children[i], args, Cardinal(n));
    return 0;
}

// The text-field, toggle and scroll-bar routines on real widgets of the
// server of $DISPLAY.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/Label.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cmath>
#include <string>

#include "core/messages.h"
#include "core/window_start.h"
#include "display/state.h"
#include "ui/support/text_fields.h"

namespace {

// Gives each test a fresh text field under the shared shell, drives it through the routines under
// test and reads the result back with plain Motif calls, so a routine is not checked by its own
// counterpart. Toggles and scrolled windows are made and destroyed inside the tests that need
// them. The routines also depend on process-wide state, such as the standalone flag and the
// interface pixels.
class XTextFields : public xtest::toolkit_session {
protected:
    Widget field = nullptr;

    void SetUp() override
    {
        toolkit_session::SetUp();
        // A skip in the base class returns only from the base's SetUp, so without this check the
        // field would be created under a null shell.
        if (IsSkipped()) return;
        field = XmCreateTextField(shell, const_cast<char*>("field"), nullptr, 0);
    }
    void TearDown() override
    {
        // The field is null after a skipped set-up. It goes before the base's TearDown, while the
        // warning handlers are still installed.
        if (field) XtDestroyWidget(field);
        toolkit_session::TearDown();
    }
    std::string shown()
    {
        // Motif hands back an allocated copy that the caller must release, hence the std::string
        // made before XtFree.
        char* t = XmTextFieldGetString(field);
        std::string s(t);
        XtFree(t);
        return s;
    }
    long cursor() { return long(XmTextFieldGetInsertionPosition(field)); }
    void type_in(const char* text) { XmTextFieldSetString(field, const_cast<char*>(text)); }
};

TEST_F(XTextFields, SetRoutinesShowTheirFormatAndMoveTheCursorToTheEnd)
{
    const struct {
        void (*set)(Widget, double);
        double value;
        const char* text;
    } cases[] = {
        {set_text_float2, 2.345, "2.35"},
        {set_text_float4, -0.5, "-0.5000"},
        {set_text_exp, 12345.0, "1.2e+04"},
        {set_text_general, 0.000012345678, "1.2346e-05"},
    };
    for (const auto& c : cases) {
        c.set(field, c.value);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(cursor(), long(std::string(c.text).size())) << c.text;
        // Each of these setters overwrites the shared buffer, so a message a caller still needs
        // must not be left there across the call.
        EXPECT_STREQ(message_buffer, c.text);  // formatted in the shared message buffer
    }
    set_text_int(field, -5);
    EXPECT_EQ(shown(), "-5");
    EXPECT_EQ(cursor(), 2);
    // The 6 counts digits in all, not decimals: 12.5 becomes "12.5000", two digits before the
    // point and four after.
    set_text_fixed(field, 12.5, 6);
    EXPECT_EQ(shown(), "12.5000");
    EXPECT_EQ(cursor(), 7);
    set_text_string(field, "/data/images");
    EXPECT_EQ(shown(), "/data/images");
    EXPECT_EQ(cursor(), 12);
}

TEST_F(XTextFields, NumberLeavesTheCursorWhereTheToolkitPutsIt)
{
    // Starting from an empty field with the cursor at 0 makes the first check independent of
    // earlier text.
    type_in("");
    XmTextFieldSetInsertionPosition(field, 0);
    set_text_number(field, 10000.0);
    EXPECT_EQ(shown(), "10000.0");
    type_in("10000.0");  // where setting the same text puts the cursor
    long toolkit_position = cursor();
    set_text_number(field, 10000.0);
    EXPECT_EQ(cursor(), toolkit_position);
    // "10000.0" has 7 characters, so 7 would be the end of the text, where the other setters leave
    // the cursor.
    EXPECT_NE(cursor(), 7);
}

TEST_F(XTextFields, GetStringReadsTheTextAsTyped)
{
    // Leading blanks, trailing letters and a lone sign come back untouched: the routine neither
    // trims nor parses, which leaves that to its callers.
    for (const char* text : {"", " 2.5e3", "12abc", "-", "x1", "-7.9"}) {
        type_in(text);
        EXPECT_EQ(get_text_string(field), text);
    }
}

TEST_F(XTextFields, NothingIsTouchedInStandaloneModeOrWithoutAWidget)
{
    type_in("77");
    // The flag is global, so it must return to 0 before the test ends or later tests would find
    // the routines inactive. The EXPECT checks between do not leave the function on failure, so
    // the reset is still reached.
    standalone_mode = 1;
    EXPECT_EQ(get_text_string(field), "");
    set_text_int(field, 5);
    set_text_number(field, 5.0);
    set_text_fixed(field, 5.0, 6);
    set_text_general(field, 5.0);
    set_text_string(field, "5");
    standalone_mode = 0;
    EXPECT_EQ(shown(), "77");

    // Standalone mode is off again here, so these calls test the null widget by itself.
    set_text_int(nullptr, 1);
    set_text_float4(nullptr, 1.0);
    set_text_string(nullptr, "x");
    set_toggle_quiet(nullptr, 1);
    EXPECT_EQ(get_text_string(nullptr), "");
    EXPECT_EQ(style_scroll_bars(nullptr), 0);
}

// The client data is the address of the test's local counter, which must outlive the toggle.
void count_call(Widget, XtPointer calls, XtPointer) { ++*static_cast<int*>(calls); }

TEST_F(XTextFields, ToggleSetWithoutItsCallbacks)
{
    Widget toggle = XmCreateToggleButton(shell, const_cast<char*>("toggle"), nullptr, 0);
    int calls = 0;
    XtAddCallback(toggle, XmNvalueChangedCallback, count_call, &calls);
    // Both directions really change the state, so a count of 0 shows that the callback was held
    // back and not that nothing happened.
    set_toggle_quiet(toggle, 1);
    EXPECT_TRUE(XmToggleButtonGetState(toggle));
    set_toggle_quiet(toggle, 0);
    EXPECT_FALSE(XmToggleButtonGetState(toggle));
    EXPECT_EQ(calls, 0);
    XtDestroyWidget(toggle);
}

TEST_F(XTextFields, OnlyTheScrollBarsOfAScrolledWindowAreStyled)
{
    peach_puff_pixel = 2;  // values no default colour has
    white_pixel = 4;
    gray40_pixel = 5;
    Arg policy[1];
    // With this policy Motif creates no scroll bars of its own, so the one made below is the bar
    // to be styled.
    XtSetArg(policy[0], XmNscrollingPolicy, XmAPPLICATION_DEFINED);
    Widget scrolled = XmCreateScrolledWindow(shell, const_cast<char*>("scrolled"), policy, 1);
    Widget work = XmCreateLabel(scrolled, const_cast<char*>("work"), nullptr, 0);
    Arg vertical[1];
    XtSetArg(vertical[0], XmNorientation, XmVERTICAL);
    Widget bar = XmCreateScrollBar(scrolled, const_cast<char*>("bar"), vertical, 1);
    EXPECT_EQ(style_scroll_bars(scrolled), 0);

    // The border starts at 99 because 0 is the expected answer; it can only come from the widget.
    Dimension width = 0, height = 0, shadow = 0, border = 99;
    Pixel background = 0, trough = 0;
    XtVaGetValues(bar, XmNwidth, &width, XmNheight, &height, XmNshadowThickness, &shadow, XmNborderWidth, &border,
                  XmNbackground, &background, XmNtroughColor, &trough, nullptr);
    // Width and height are both set to 51, although the bar is vertical and only its width is its
    // thickness.
    EXPECT_EQ(width, 51);
    EXPECT_EQ(height, 51);
    EXPECT_EQ(shadow, 6);
    EXPECT_EQ(border, 0);
    EXPECT_EQ(background, 2u);
    EXPECT_EQ(trough, 2u);
    // Both variables still hold the bar's values, 2 and 6, so the checks pass only if the label's
    // own, different values are read over them.
    XtVaGetValues(work, XmNbackground, &background, XmNshadowThickness, &shadow, nullptr);
    EXPECT_NE(background, 2u);
    EXPECT_NE(shadow, 6);
    // Destroying the parent also destroys the label and the bar.
    XtDestroyWidget(scrolled);
}

}  // namespace

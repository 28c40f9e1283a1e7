// Fixed or automatic contrast on real widgets of the server of $DISPLAY: the
// Control window's two buttons (userData 1 and 2) set it and the Settings
// window's Fix Contrast toggle to match, the toggle's own press follows the
// state it ended in, and the socket's limit commands fix it through the toggle.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <string>

#include "core/display_settings.h"
#include "display/colors_x.h"
#include "display/fonts.h"
#include "display/state.h"
#include "ui/control/build.h"
#include "ui/control/control_window.h"
#include "ui/control/state.h"
#include "ui/settings/callbacks.h"
#include "ui/settings/state.h"
#include "ui/support/text_fields.h"

namespace {

class XContrastFixing : public xtest::toolkit_session {
protected:
    Widget box = nullptr;

    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        box = XmCreateRowColumn(shell, const_cast<char*>("fixing"), nullptr, 0);
        fixsettingstoggleButton = XmCreateToggleButton(box, const_cast<char*>("fixsettingstoggleButton"), nullptr, 0);
        cmin_textField = cmax_textField = nullptr;  // no fields: only the state changes
        fix_contrast = 0;
    }
    void TearDown() override
    {
        if (box) XtDestroyWidget(box);
        fixsettingstoggleButton = nullptr;
        fix_contrast = 0;
        toolkit_session::TearDown();
    }
    Widget button(long user_data)
    {
        Arg a[1];
        XtSetArg(a[0], XmNuserData, reinterpret_cast<XtPointer>(intptr_t(user_data)));
        return XmCreatePushButton(box, const_cast<char*>("fixButton"), a, 1);
    }
    void set_toggle(bool on) { XmToggleButtonSetState(fixsettingstoggleButton, on ? True : False, False); }
    bool toggle() { return XmToggleButtonGetState(fixsettingstoggleButton); }
};

TEST_F(XContrastFixing, ButtonsSetTheStateAndTheToggleWhateverTheyWere)
{
    const struct {
        long user_data;
        bool toggle_before;
        int fix_before;
        int fixed;
    } cases[] = {
        {1, false, 0, 1}, {1, true, 0, 1}, {1, false, 1, 1},
        {2, true, 1, 0},  {2, false, 1, 0}, {2, true, 0, 0},
    };
    for (const auto& c : cases) {
        set_toggle(c.toggle_before);
        fix_contrast = c.fix_before;
        fixcontrast_activateCb(button(c.user_data), nullptr, nullptr);
        EXPECT_EQ(fix_contrast, c.fixed) << "userData " << c.user_data << ", toggle " << c.toggle_before;
        EXPECT_EQ(toggle(), c.fixed == 1) << "userData " << c.user_data << ", toggle " << c.toggle_before;
    }
}

// Fixing the contrast draws the fields in the bold font and Auto in the
// medium one again; each switch keeps the fields at the width they were
// built with, so the layout round them (a form in an automatically scrolled
// window, as the Control window's is on a small screen) does not grow.
TEST_F(XContrastFixing, FontSwitchesKeepTheFieldsBuiltWidth)
{
    ASSERT_EQ(init_fixed_colors(), 0);
    ASSERT_EQ(load_fonts(d), 0);
    Arg a[2];
    XtSetArg(a[0], XmNscrollingPolicy, XmAUTOMATIC);
    Widget scroller = XmCreateScrolledWindow(box, const_cast<char*>("scroller"), a, 1);
    XtSetArg(a[0], XmNresizePolicy, XmRESIZE_GROW);
    Widget layout = XmCreateForm(scroller, const_cast<char*>("layout"), a, 1);
    build_contrast_field(layout, false);
    build_contrast_field(layout, true);
    XtManageChild(layout);
    XtManageChild(scroller);
    XtManageChild(box);
    XtRealizeWidget(shell);
    auto width = [](Widget w) {
        Dimension value = 0;
        XtVaGetValues(w, XmNwidth, &value, nullptr);
        return int(value);
    };
    const int built = width(layout);
    for (long user_data : {1L, 2L, 1L, 2L}) {
        fixcontrast_activateCb(button(user_data), nullptr, nullptr);
        for (Widget field : {cmin_textField, cmax_textField}) EXPECT_EQ(width(field), 228) << user_data;
        EXPECT_EQ(width(layout), built) << user_data;
    }
    cmin_textField = cmax_textField = nullptr;
}

// The toggle's own press, and a widget without userData, take the state the
// toggle shows; the toggle itself is left as it is.
TEST_F(XContrastFixing, TheTogglesPressFollowsTheStateItEndedIn)
{
    for (bool on : {true, false, true}) {
        for (int before : {0, 1}) {
            set_toggle(on);
            fix_contrast = before;
            fixcontrast_activateCb(fixsettingstoggleButton, nullptr, nullptr);
            EXPECT_EQ(fix_contrast, on ? 1 : 0) << "toggle " << on << ", before " << before;
            EXPECT_EQ(toggle(), on);
            fix_contrast = before;
            follow_fix_contrast_toggle();
            EXPECT_EQ(fix_contrast, on ? 1 : 0) << "toggle " << on << ", before " << before;
        }
    }
    // Without the Settings window the contrast is automatic.
    fixsettingstoggleButton = nullptr;
    fix_contrast = 1;
    follow_fix_contrast_toggle();
    EXPECT_EQ(fix_contrast, 0);
}

// The socket's limits: the toggle is set first, and the state follows it.
TEST_F(XContrastFixing, TheSocketsLimitsFixThroughTheToggle)
{
    const struct {
        bool toggle_before;
        int fix_before;
        int on;
    } cases[] = {{false, 0, 1}, {true, 1, 1}, {true, 1, 0}, {false, 1, 0}};
    for (const auto& c : cases) {
        set_toggle(c.toggle_before);
        fix_contrast = c.fix_before;
        apply_fix_contrast(c.on);
        EXPECT_EQ(fix_contrast, c.on) << "toggle " << c.toggle_before << ", before " << c.fix_before;
        EXPECT_EQ(toggle(), c.on == 1);
    }
}

// A limit typed as "nan" is refused, and its field shows the limit in force
// again (in the exponent form beyond 100000, like the automatic contrast);
// a number is taken as typed.
TEST_F(XContrastFixing, ARefusedLimitFieldShowsTheLimitInForce)
{
    cmin_textField = XmCreateTextField(box, const_cast<char*>("cmin_textField"), nullptr, 0);
    cmax_textField = XmCreateTextField(box, const_cast<char*>("cmax_textField"), nullptr, 0);
    const int saved_loaded = image_loaded;
    image_loaded = 0;  // nothing to redraw
    const struct {
        bool maximum;
        const char* typed;
        int min, max;       // the limits before
        int new_min, new_max;
        const char* shown;  // the typed field's text after Return
    } cases[] = {
        {true, "nan", 10, 500, 10, 500, "500"},     {false, "NaN", 10, 500, 10, 500, "10"},
        {true, "-nan", -4, 200000, -4, 200000, "2.0e+05"}, {false, "nan", 7, 200000, 7, 200000, "7.0e+00"},
        {true, "321", 10, 500, 10, 321, "321"},
    };
    for (const auto& c : cases) {
        contrast_min = c.min, contrast_max = c.max;
        set_text_int(cmin_textField, c.min);
        set_text_int(cmax_textField, c.max);
        Widget field = c.maximum ? cmax_textField : cmin_textField;
        set_text_string(field, c.typed);
        (c.maximum ? cmax_activateCb : cmin_activateCb)(field, nullptr, nullptr);
        EXPECT_EQ(contrast_min, c.new_min) << c.typed;
        EXPECT_EQ(contrast_max, c.new_max) << c.typed;
        EXPECT_EQ(get_text_string(field), c.shown) << c.typed;
    }
    image_loaded = saved_loaded;
    XtDestroyWidget(cmin_textField);
    XtDestroyWidget(cmax_textField);
    cmin_textField = cmax_textField = nullptr;
}

}  // namespace

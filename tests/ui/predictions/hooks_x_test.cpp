// What the windows do when a DENZO trailer changes a setting: the Settings
// window's field of that setting shows it in its own form, the beam centre
// in whole image pixels or in millimetres as the window shows it.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/TextF.h>

#include <string>

#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "ui/predictions/hooks.h"
#include "ui/settings/state.h"

namespace {

class XPredictionHooks : public xtest::toolkit_session {
protected:
    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped()) return;
        install_prediction_hooks();
        for (Widget* w : fields) *w = XmCreateTextField(shell, const_cast<char*>("field"), nullptr, 0);
    }
    void TearDown() override
    {
        for (Widget* w : fields) {
            if (*w) XtDestroyWidget(*w);
            *w = nullptr;
        }
        beam_in_pixels = 0;
        toolkit_session::TearDown();
    }
    static std::string text_of(Widget field)
    {
        char* t = XmTextFieldGetString(field);
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    }
    Widget* const fields[4] = {&wavelength_textField, &distance_textField, &beam_x_textField, &beam_y_textField};
};

TEST_F(XPredictionHooks, TrailerSettingsShowInTheirFields)
{
    xray_wavelength = 0.9;
    detector_distance = 250;
    beam_x_px = 122.5;
    beam_y_px = 2.5;
    beam_x_mm = 94.5;
    beam_y_mm = 0.3;
    const struct {
        trailer_field field;
        int in_pixels;
        Widget* written;
        const char* text;
    } cases[] = {
        {trailer_field::wavelength, 0, &wavelength_textField, "0.90000"},  // six digits in all
        {trailer_field::distance, 0, &distance_textField, "250.00"},
        {trailer_field::beam_x, 0, &beam_x_textField, "94.50"},
        {trailer_field::beam_y, 0, &beam_y_textField, "0.30"},
        {trailer_field::beam_x, 1, &beam_x_textField, "123"},  // image pixels, halves away from 0
        {trailer_field::beam_y, 1, &beam_y_textField, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (Widget* w : fields) XmTextFieldSetString(*w, const_cast<char*>(""));
        beam_in_pixels = c.in_pixels;
        hooks.show_trailer_field(c.field);
        for (Widget* w : fields) EXPECT_EQ(text_of(*w), w == c.written ? c.text : "") << "only its own field";
    }
}

}  // namespace

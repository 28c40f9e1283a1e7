// Every number field of the windows on real text fields of the toolkit on
// $DISPLAY, driven through the field's own callback: a text its setting
// cannot hold (an infinity, a number beyond the doubles, one past the
// setting's range, a word, nothing) is refused with a message in the message
// area that names the field, the setting stays, and the field shows it
// again; a normal value afterwards is taken.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/geometry.h"
#include "core/geometry_rules.h"
#include "core/hooks.h"
#include "core/load_state.h"
#include "core/options.h"
#include "core/prediction_settings.h"
#include "core/series.h"
#include "display/state.h"
#include "ui/control/control_window.h"
#include "ui/control/state.h"
#include "ui/load/callbacks.h"
#include "ui/load/state.h"
#include "ui/predictions/predictions_window.h"
#include "ui/predictions/state.h"
#include "ui/properties/properties.h"
#include "ui/properties/state.h"
#include "ui/settings/callbacks.h"
#include "ui/settings/state.h"
#include "ui/support/text_fields.h"
#include "ui/views/state.h"
#include "ui/views/views.h"

namespace {

std::vector<std::string> message_area;  // the lines the message area received
void record_message(const char* text) { message_area.push_back(text); }

// One number field: its widget, what applies it, the setting it feeds.
struct number_field {
    const char* name;                // as messages name it
    Widget* field;
    std::function<void()> apply;     // the field's own callback
    std::function<double()> setting;
    const char* in_force;            // the field's text for the setting in force
    const char* past;                // one past the setting's range
    const char* normal;              // a value the field takes ...
    double taken;                    // ... and the setting it gives
};

class XNumberFields : public xtest::toolkit_session {
protected:
    Widget box = nullptr;

    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        reset_states();
        message_area.clear();
        hooks.append_message = record_message;
        box = XmCreateRowColumn(shell, const_cast<char*>("numbers"), nullptr, 0);
        image_loaded = 0;  // nothing to redraw
        plot_source = 0;   // a histogram: no profile outline to draw
    }
    void TearDown() override
    {
        if (box) XtDestroyWidget(box);
        for (Widget* w : made) *w = nullptr;
        reset_states();
        toolkit_session::TearDown();
    }
    static void reset_states()
    {
        set_start_values("qelm");
        reset_hooks();
        reset_control_state();
        reset_properties_state();
        reset_settings_window_state();
        reset_predictions_window_state();
        reset_load_window_state();
        reset_views_state();
    }
    // A text field into the window variable.
    void make(Widget& variable, const char* name)
    {
        variable = XmCreateTextField(box, const_cast<char*>(name), nullptr, 0);
        made.push_back(&variable);
    }
    Widget button(long user_data)
    {
        Arg a[1];
        XtSetArg(a[0], XmNuserData, reinterpret_cast<XtPointer>(intptr_t(user_data)));
        return XmCreatePushButton(box, const_cast<char*>("press"), a, 1);
    }

    // The refused texts, each applied over the field in force, then the normal one.
    void check(const number_field& f)
    {
        SCOPED_TRACE(f.name);
        const double before = f.setting();
        for (const char* text : {"inf", "-inf", "1e999", "-1e999", f.past, "abc", ""}) {
            set_text_string(*f.field, text);
            const size_t lines = message_area.size();
            f.apply();
            bool named = false, refused = false;
            for (size_t k = lines; k < message_area.size(); k++) {
                named |= message_area[k].find(f.name) != std::string::npos;
                refused |= message_area[k].find("refused") != std::string::npos;
            }
            EXPECT_TRUE(named && refused) << '"' << text << "\": " << (lines < message_area.size() ? message_area.back() : "nothing said");
            EXPECT_EQ(f.setting(), before) << '"' << text << '"';
            EXPECT_EQ(get_text_string(*f.field), f.in_force) << '"' << text << '"';
        }
        set_text_string(*f.field, f.normal);
        const size_t lines = message_area.size();
        f.apply();
        EXPECT_EQ(f.setting(), f.taken) << f.normal;
        for (size_t k = lines; k < message_area.size(); k++)
            EXPECT_EQ(message_area[k].find("refused"), std::string::npos) << message_area[k];
    }

private:
    std::vector<Widget*> made;
};

TEST_F(XNumberFields, ContrastLimits)
{
    make(cmin_textField, "cmin_textField");
    make(cmax_textField, "cmax_textField");
    contrast_min = 10, contrast_max = 500;
    set_text_string(cmax_textField, "500");
    check({"Contrast minimum", &cmin_textField, [] { cmin_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(contrast_min); }, "10", "-2147483649", "-30.5", -30});
    set_text_string(cmin_textField, "-30");
    check({"Contrast maximum", &cmax_textField, [] { cmax_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(contrast_max); }, "500", "2147483648", "321", 321});
    // Beyond 100000 the fields show the exponent form of the automatic contrast.
    contrast_max = 200000;
    set_text_string(cmax_textField, "-1e30");
    cmax_activateCb(nullptr, nullptr, nullptr);
    EXPECT_EQ(contrast_max, 200000);
    EXPECT_EQ(get_text_string(cmax_textField), "2.0e+05");
    EXPECT_EQ(message_area.back(),
              "Contrast maximum \"-1e30\" refused: a number from -2147483648 to 2147483647. It stays 2.0e+05.");
}

TEST_F(XNumberFields, PropertiesThresholdsAndThickness)
{
    make(ovf_textField, "ovf_textField");
    make(unf_textField, "unf_textField");
    make(lw_textField, "lw_textField");
    check({"Overload", &ovf_textField, [] { ovf_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(ovf_value); }, "65000", "2147483648", "40000", 40000});
    EXPECT_EQ(message_area[0], "Overload \"inf\" refused: a number from -2147483648 to 2147483647. It stays 65000.");
    check({"Underload", &unf_textField, [] { unf_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(unf_value); }, "-1", "-2147483649", "-5", -5});
    check({"Thickness", &lw_textField, [] { lw_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(linewidth); }, "1", "1001", "3", 3});
    check({"Thickness", &lw_textField, [] { lw_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(linewidth); }, "3", "0", "1000", 1000});
    // The arrows start from the field: a refused text steps nothing.
    set_text_string(lw_textField, "1e999");
    lw_arrow_activateCb(button(0), nullptr, nullptr);
    EXPECT_EQ(linewidth, 1000);
    EXPECT_EQ(get_text_string(lw_textField), "1000");
}

TEST_F(XNumberFields, SettingsGeometry)
{
    make(distance_textField, "distance_textField");
    make(wavelength_textField, "wavelength_textField");
    make(pixelsize_textField, "pixelsize_textField");
    make(theta_textField, "theta_textField");
    make(beam_x_textField, "beam_x_textField");
    make(beam_y_textField, "beam_y_textField");
    // What the program last wrote into each field is what a refusal shows again.
    auto written = [](Widget field, const char* text) {
        for (written_field& r : written_fields)
            if (*r.field == field) r.text = text;
        set_text_string(field, text);
    };
    detector_distance = 150, xray_wavelength = 1, pixelsize = 0.1, detector_twotheta = 0;
    written(distance_textField, "150.000");
    written(wavelength_textField, "1.00000");
    written(pixelsize_textField, "0.10000");
    written(theta_textField, "0.00");
    beam_in_pixels = 0;
    beam_x_mm = 20, beam_y_mm = 30;
    written(beam_x_textField, "20.00");
    written(beam_y_textField, "30.00");
    check({"Distance", &distance_textField, [] { distance_activateCb(nullptr, nullptr, nullptr); },
           [] { return detector_distance; }, "150.000", "0", "250", 250});
    check({"Wavelength", &wavelength_textField, [] { wavelength_activateCb(nullptr, nullptr, nullptr); },
           [] { return xray_wavelength; }, "1.00000", "-0.5", "0.9795", 0.9795});
    check({"Pixel size", &pixelsize_textField, [] { pixelsize_activateCb(nullptr, nullptr, nullptr); },
           [] { return pixelsize; }, "0.10000", "0", "0.172", 0.172});
    check({"Two-theta", &theta_textField, [] { theta_activateCb(nullptr, nullptr, nullptr); },
           [] { return detector_twotheta; }, "0.00", "180.5", "-12.5", -12.5});
    check({"Beam X", &beam_x_textField, [] { take_beam_fields(); }, [] { return beam_x_mm; }, "20.00", "1000001",
           "21.5", 21.5});
    check({"Beam Y", &beam_y_textField, [] { take_beam_fields(); }, [] { return beam_y_mm; }, "30.00", "-1000001",
           "-3", -3});
}

TEST_F(XNumberFields, PredictionsSearchSettings)
{
    make(textField_dps_nspots, "textField_dps_nspots");
    make(textField_dps_isigma, "textField_dps_isigma");
    make(textField_dps_minspacing, "textField_dps_minspacing");
    // An arrow of neither direction takes the field's number as it is.
    static Widget take_as_typed;
    take_as_typed = button(2);
    check({"Max. # of Spots", &textField_dps_nspots, [] { nspots_arrow_activateCb(take_as_typed, nullptr, nullptr); },
           [] { return double(dps_nspots); }, "300", "2147483648", "-5", -5});
    check({"Min. I/Sigma", &textField_dps_isigma, [] { isigma_arrow_activateCb(take_as_typed, nullptr, nullptr); },
           [] { return dps_isigma; }, "5.00", "3.5e38", "7.5", 7.5});
    check({"Min. Spot Spacing", &textField_dps_minspacing,
           [] { minspacing_arrow_activateCb(take_as_typed, nullptr, nullptr); }, [] { return double(dps_minspacing); },
           "6", "-1", "4", 4});
}

// The Spot Info position has no setting behind it: a refused X or Y is said
// and both fields are emptied when the unit changes; empty fields stay empty.
TEST_F(XNumberFields, SpotInfoPositionsAcrossAUnitChange)
{
    make(hkl_x_textField, "hkl_x_textField");
    make(hkl_y_textField, "hkl_y_textField");
    Widget to_pixels = button(1);
    const struct {
        const char* x;
        const char* y;
        bool said;
    } cases[] = {{"1e999", "10.00", true}, {"12.00", "abc", true}, {"", "", false}, {"3.00", "", false}};
    for (const auto& c : cases) {
        spot_xy_pixels = 0;
        set_text_string(hkl_x_textField, c.x);
        set_text_string(hkl_y_textField, c.y);
        const size_t lines = message_area.size();
        hklunits_armCb(to_pixels, nullptr, nullptr);
        EXPECT_EQ(message_area.size(), lines + (c.said ? 1 : 0)) << c.x << " " << c.y;
        EXPECT_EQ(get_text_string(hkl_x_textField), "");
        EXPECT_EQ(get_text_string(hkl_y_textField), "");
        EXPECT_EQ(spot_xy_pixels, 1);
    }
    EXPECT_EQ(message_area.back(), "Y \"abc\" refused: a number from -1000000 to 1000000.");
}

TEST_F(XNumberFields, LoadWindowNumbers)
{
    make(fcdir_textField, "fcdir_textField");
    make(fcfile_textField, "fcfile_textField");
    make(fcgroup_textField, "fcgroup_textField");
    make(fcslab_textField, "fcslab_textField");
    make(slabs_textField, "slabs_textField");
    make(stride_textField, "stride_textField");
    set_text_string(fcdir_textField, "/nonexistent-qelm-test-directory");
    set_text_string(fcfile_textField, "none.img");
    current_slab = 3, slab_thickness = 1;
    set_text_string(fcgroup_textField, "1");
    show_slab_settings();
    check({"Files", &fcgroup_textField, [] { load_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(group_size); }, "1", "0", "2", 2});
    check({"Slab", &fcslab_textField, [] { load_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(current_slab); }, "4", "0", "2", 1});
    check({"Slabs", &slabs_textField, [] { slabs_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(slab_thickness); }, "1", "0", "3", 3});
    check({"Stride", &stride_textField, [] { stride_activateCb(nullptr, nullptr, nullptr); },
           [] { return double(step_stride); }, "1", "0", "-2", -2});
    // No stack is shown: below 1 is refused in the socket's words, and the slab in force stays.
    set_text_string(fcslab_textField, "-1");
    load_activateCb(nullptr, nullptr, nullptr);
    ASSERT_GE(message_area.size(), 2u);
    EXPECT_EQ(message_area[message_area.size() - 2], "Slab must be greater than 0");
    EXPECT_EQ(message_area.back(), "Slabs -1-1 refused. It stays slabs 2-4.");
    EXPECT_EQ(get_text_string(fcslab_textField), "2");
    EXPECT_EQ(get_text_string(slabs_textField), "3");
}

TEST_F(XNumberFields, StatisticsBoxSizes)
{
    make(cmass_box_x, "cmass_box_x");
    make(cmass_box_y, "cmass_box_y");
    set_text_string(cmass_box_x, "11");
    set_text_string(cmass_box_y, "11");
    check({"Box Size X", &cmass_box_x, [] { statistics_box_field(cmass_box_x); },
           [] { return double(stat_box_width); }, "11", "2147483648", "5", 5});
    check({"Box Size Y", &cmass_box_y, [] { statistics_box_field(cmass_box_y); },
           [] { return double(stat_box_height); }, "11", "-2147483649", "0", 0});
}

}  // namespace

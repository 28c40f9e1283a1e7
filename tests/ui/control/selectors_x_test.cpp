// The magnify-mode and magnification selectors built by the Control window's
// builder on real widgets of the server of $DISPLAY: pressed with the
// pointer, each mode leaves its line style in the Magnify window's GC (a GC
// of the test's own while the Magnify window has no drawing area), and the
// wheel's set_magnification moves the selection without any callback.
#include "tests/ui/support/toolkit_shell.h"

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/image.h"
#include "core/raw_layout.h"
#include "display/colors_x.h"
#include "display/state.h"
#include "display/xstate.h"
#include "ui/control/build.h"
#include "ui/control/state.h"
#include "ui/image/magnification.h"
#include "ui/views/magnify_state.h"
#include "ui/views/state.h"

namespace {

class XSelectors : public xtest::toolkit_session {
protected:
    static constexpr int pointer_rounds = 1000;  // ten seconds for xdotool's events on a loaded machine
    Widget top = nullptr, form = nullptr;
    Pixmap canvas = 0;  // where lines are drawn with magnify_gc and read back

    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        label_pixmap_mode = 0;  // text labels: no label pictures are loaded here
        init_fixed_colors();    // the interface colours the builder names
        Arg a[6];
        int n = 0;
        if (visual != default_visual) {
            XtSetArg(a[n], XmNvisual, visual), n++;
            XtSetArg(a[n], XmNdepth, depth), n++;
            XtSetArg(a[n], XmNcolormap, colormap), n++;
        }
        XtSetArg(a[n], XmNx, 0), n++;
        XtSetArg(a[n], XmNy, 0), n++;
        top = XtAppCreateShell("qelmControl", "Qelm", topLevelShellWidgetClass, d, a, Cardinal(n));
        form = XmCreateForm(top, const_cast<char*>("controlWindow"), nullptr, 0);
        XtManageChild(form);
        build_magnification(form, false);
        build_magnify_mode(form);
        XtRealizeWidget(top);
        XRaiseWindow(d, XtWindow(top));
        ASSERT_TRUE(pump([&] { return viewable(XtWindow(toggleButton_Magnification_128)); }, pointer_rounds));
        // Every line attribute differs from what any mode sets.
        magnify_gc = XCreateGC(d, XtWindow(form), 0, nullptr);
        XSetLineAttributes(d, magnify_gc, 3, LineOnOffDash, CapButt, JoinRound);
        canvas = XCreatePixmap(d, XtWindow(form), 64, 1, unsigned(depth));
    }
    void TearDown() override
    {
        if (canvas) XFreePixmap(d, canvas);
        if (magnify_gc) XFreeGC(d, magnify_gc);
        magnify_gc = nullptr;
        if (top) XtDestroyWidget(top);
        // The toolkit connection outlives the test: on a writable colormap the
        // fixed and overlay cells go back, or later tests find too few left.
        if (d && writable()) {
            for (colormap_entry& e : fixed_colors) XFreeColors(d, colormap, &e.pixel, 1, 0);
            for (colormap_entry& e : overlay_colors) XFreeColors(d, colormap, &e.pixel, 1, 0);
        }
        for (Widget* w : toggles()) *w = nullptr;
        magnification_radioBox = nullptr;
        toolkit_session::TearDown();
    }

    static std::vector<Widget*> toggles()
    {
        return {&toggleButton_Magnification_1,  &toggleButton_Magnification_2,  &toggleButton_Magnification_4,
                &toggleButton_Magnification_8,  &toggleButton_Magnification_16, &toggleButton_Magnification_32,
                &toggleButton_Magnification_64, &toggleButton_Magnification_128};
    }

    // A Button 1 click in the middle of w, through the server like a user's.
    void click(Widget w)
    {
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        Position x = 0, y = 0;
        XtTranslateCoords(w, Position(width / 2), Position(height / 2), &x, &y);
        std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
        std::system((command + " >/dev/null 2>&1").c_str());
    }

    XGCValues line_attributes()
    {
        XGCValues v = {};
        XGetGCValues(d, magnify_gc, GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle, &v);
        return v;
    }
    // The pixels of a line across the canvas drawn with magnify_gc, foreground
    // 1 and background 0 over a canvas of 2: solid lines give 1 only,
    // double-dashed lines 1 and 0, on-off dashes 1 and 2.
    std::vector<unsigned long> drawn_line()
    {
        XGCValues saved;
        XGetGCValues(d, magnify_gc, GCForeground | GCBackground, &saved);
        XSetForeground(d, magnify_gc, 2);
        XFillRectangle(d, canvas, magnify_gc, 0, 0, 64, 1);
        XSetForeground(d, magnify_gc, 1);
        XSetBackground(d, magnify_gc, 0);
        XDrawLine(d, canvas, magnify_gc, 0, 0, 63, 0);
        XChangeGC(d, magnify_gc, GCForeground | GCBackground, &saved);
        return read_back(canvas, 0, 0, 64, 1);
    }

    // Pixels of w's window in its select colour: a set indicator is filled with it.
    int select_coloured(Widget w)
    {
        Pixel select = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNselectColor, &select, XmNwidth, &width, XmNheight, &height, nullptr);
        int n = 0;
        for (unsigned long p : read_back(XtWindow(w), 0, 0, width, height)) n += p == select;
        return n;
    }
};

TEST_F(XSelectors, EachMagnifyModeSetsItsLineStyleAndTheRowsSensitivity)
{
    auto mode_toggle = [&](const char* name) { return XtNameToWidget(form, (std::string("*") + name).c_str()); };
    const struct {
        const char* toggle;
        int mode, style;
        bool row_usable;
    } presses[] = {
        {"toggle_values", 2, LineDoubleDash, false},
        {"toggle_pixels1", 4, LineSolid, true},  // 3-D
        {"toggle_values", 2, LineDoubleDash, false},
        {"toggle_pixels", 3, LineDoubleDash, true},
    };
    for (const auto& p : presses) {
        Widget toggle = mode_toggle(p.toggle);
        ASSERT_NE(toggle, nullptr) << p.toggle;
        click(toggle);
        EXPECT_TRUE(pump([&] { return magnify_mode == p.mode && line_attributes().line_style == p.style; },
                         pointer_rounds))
            << p.toggle << " mode " << magnify_mode;
        XGCValues v = line_attributes();
        EXPECT_EQ(v.line_width, 1) << p.toggle;
        EXPECT_EQ(v.cap_style, CapProjecting) << p.toggle;
        EXPECT_EQ(v.join_style, JoinMiter) << p.toggle;
        std::vector<unsigned long> line = drawn_line();
        bool has[3] = {false, false, false};
        for (unsigned long px : line) has[px < 3 ? px : 2] = true;
        EXPECT_TRUE(has[1]) << p.toggle;
        EXPECT_EQ(has[0], p.style == LineDoubleDash) << p.toggle;  // the gaps in the background
        EXPECT_FALSE(has[2]) << p.toggle;
        for (Widget* w : toggles()) EXPECT_EQ(bool(XtIsSensitive(*w)), p.row_usable) << p.toggle;
    }
    EXPECT_TRUE(xtest::toolkit_warnings().empty()) << xtest::toolkit_warnings().front();
}

// With the Magnify window showing a region, the selectors' redraw recounts
// the region's histogram only while the Line window plots it: a profile or
// the whole image's histogram there stays what is drawn.
TEST_F(XSelectors, PressesReplotTheRegionsHistogramOnlyWhileTheLineWindowShowsIt)
{
    auto named = [&](const char* name) { return XtNameToWidget(form, (std::string("*") + name).c_str()); };
    std::vector<int32_t> values(16 * 16, 7);
    int32_t* saved_data = main_image.Idata;
    main_image.Idata = values.data();
    image_nx = image_ny = 16;
    magnifyWindow = form;  // managed: the Magnify window counts as shown
    mag_x0 = mag_y0 = 2, mag_nx = mag_ny = 5;
    magnify_mode = 3;
    const struct {
        const char* toggle;
        int source;     // plot_source while pressed
        bool recounts;  // the region's histogram becomes the one shown
    } presses[] = {
        {"toggleButton_Magnification_16", 2, false}, {"toggle_pixels1", 3, false},
        {"toggle_pixels", 0, false},                 {"toggleButton_Magnification_4", 1, true},
        {"toggle_pixels1", 1, true},
    };
    for (const auto& p : presses) {
        Widget toggle = named(p.toggle);
        ASSERT_NE(toggle, nullptr) << p.toggle;
        plot_source = p.source;
        current_histogram = image_histogram;
        const int before = magnification + 10 * magnify_mode;
        click(toggle);
        ASSERT_TRUE(pump([&] { return magnification + 10 * magnify_mode != before; }, pointer_rounds)) << p.toggle;
        pump([] { return false; }, 10);
        EXPECT_EQ(current_histogram == magnify_histogram, p.recounts) << p.toggle << " plot_source " << p.source;
        EXPECT_EQ(plot_source, p.source) << p.toggle;
    }
    magnifyWindow = nullptr;
    main_image.Idata = saved_data;
    image_nx = image_ny = 0;
    mag_nx = mag_ny = mag_x0 = mag_y0 = 0;
    plot_source = 0;
    current_histogram = image_histogram;
}

int toggle_callbacks = 0;
void count_callback(Widget, XtPointer, XtPointer) { toggle_callbacks++; }

TEST_F(XSelectors, SetMagnificationMovesTheSelectionWithoutCallbacks)
{
    for (Widget* w : toggles())
        for (const char* list : {XmNarmCallback, XmNvalueChangedCallback, XmNdisarmCallback})
            XtAddCallback(*w, list, count_callback, nullptr);
    toggle_callbacks = 0;
    const std::vector<int> factors = {1, 2, 4, 8, 16, 32, 64, 128};
    const struct {
        int view, asked;  // magnify_mode, the factor asked for
        int result, magnification, shown;
    } cases[] = {
        {3, 16, 1, 16, 16},  {3, 16, 0, 16, 16},  // the same factor again changes nothing
        {3, 500, 1, 128, 128}, {4, 0, 1, 1, 1},
        {2, 32, 0, 1, 1},  // the Values view keeps the factor chosen before
    };
    for (const auto& c : cases) {
        magnify_mode = c.view;
        EXPECT_EQ(set_magnification(c.asked), c.result) << c.asked;
        EXPECT_EQ(magnification, c.magnification) << c.asked;
        pump([] { return false; }, 10);  // the toggles redrawn
        for (size_t i = 0; i < factors.size(); i++) {
            Widget w = *toggles()[i];
            bool chosen = factors[i] == c.shown;
            EXPECT_EQ(bool(XmToggleButtonGetState(w)), chosen) << c.asked << " toggle " << factors[i];
            EXPECT_EQ(select_coloured(w) > 0, chosen) << c.asked << " toggle " << factors[i];
        }
    }
    EXPECT_EQ(toggle_callbacks, 0);
}

}  // namespace

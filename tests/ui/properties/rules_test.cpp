// The Properties window's rules without a display: what the number fields take, the
// three field applies with a redraw counter, the thickness steps and outline
// widths, the change of profile tool, the re-plot, the ring and slab choices.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/options.h"
#include "core/series.h"
#include "ui/properties/rules.h"
#include "ui/properties/state.h"
#include "ui/views/state.h"

namespace {

// Every call the rules make, in order, as text.
std::vector<std::string> calls;

// The entries are matched to the members of property_calls by position, so a text must move along
// with its member. The outline entry folds its two arguments into one text: width 5 with draw 0
// logs "erase 5", width 3 with draw 1 logs "draw 3". That lets a single comparison check both the
// order of the calls and their widths.
const property_calls spies = {
    [] { calls.push_back("redraw"); },
    [] { calls.push_back("line profile"); },
    [] { calls.push_back("circle profile"); },
    [] { calls.push_back("radial profile"); },
    [] { calls.push_back("histogram"); },
    [](int width, int draw) { calls.push_back((draw ? "draw " : "erase ") + std::to_string(width)); },
    [] { calls.push_back("erase line"); },
    [] { calls.push_back("erase circle"); },
    [] { calls.push_back("repaint"); },
    [] { calls.push_back("rings"); },
    [] { calls.push_back("reload"); },
};

using log = std::vector<std::string>;

// The rules read and write global settings, so each test starts from the program's start values
// and an empty log. Tests that name no plot source or mode rely on this start state, in which a
// thickness change plots the line profile again.
class PropertyRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_start_values("qelm");
        calls.clear();
        reset_properties_state();
        reset_views_state();
        // Without a loaded image the overload rules store their values but log no redraw, so the
        // expected redraws depend on this 1.
        image_loaded = 1;
    }
};

// The thresholds take any int, the thickness 1 ... max_linewidth; a
// fraction is cut first. What is no number is the shared check's (number_check_test).
TEST_F(PropertyRules, FieldRulesTakeIntsAndThicknessesWithinTheirRange)
{
    const number_verdict taken = number_verdict::taken, outside = number_verdict::out_of_range;
    // The bounds apply to what is left after the cut: "0.9" becomes 0 and falls below the
    // thickness minimum of 1, while "1.9" becomes 1 and is taken. "2147483648" is one more than
    // the largest int.
    const struct {
        number_rule rule;
        const char* text;
        number_verdict verdict;
    } cases[] = {
        {overload_rule(), "12.9", taken},        {overload_rule(), "-0.5", taken},
        {overload_rule(), "1e30", outside},      {overload_rule(), "2147483648", outside},
        {underload_rule(), "-2147483648", taken}, {underload_rule(), "-1e12", outside},
        {thickness_rule(), "1000", taken},       {thickness_rule(), "1001", outside},
        {thickness_rule(), "0.9", outside},      {thickness_rule(), "1.9", taken},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(check_number(c.rule, c.text, &v), c.verdict) << c.rule.name << " " << c.text;
    }
}

// The three applies: each applies its value once, and the same value again does nothing.
TEST_F(PropertyRules, FieldAppliesTakeTheirValuesOnceEach)
{
    const struct {
        int value, width;
    } cases[] = {{12, 12}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // These values differ from both cases, so round 0 counts as a change for every field. The
        // -1 for the underload is an ordinary earlier value, unlike the -9999 of a field never
        // written, and so the first apply redraws.
        prev_ovf_value = 65000;  // written at set-up
        prev_unf_value = -1;
        fix_overload = 0;
        prev_linewidth = prev_plot_source = -1;
        linewidth = 5;
        // Round 0 records each value as the last one applied. Round 1 passes the same values,
        // finds them equal to the record and must log nothing, while the settings and fix_overload
        // stay as they are.
        for (int round = 0; round < 2; round++) {
            calls.clear();
            apply_overload(c.value, true, spies);
            apply_underload(c.value, true, spies);
            apply_thickness(c.value, spies);
            EXPECT_EQ(ovf_value, c.value);
            EXPECT_EQ(unf_value, c.value);
            EXPECT_EQ(linewidth, c.width);
            EXPECT_EQ(fix_overload, 1);
            // The old outline has to be erased at its old width, 5, before the new one is drawn.
            // The profile follows last, once the new width is in place.
            const log first = {"redraw", "redraw", "erase 5", "draw " + std::to_string(c.width), "line profile"};
            EXPECT_EQ(calls, round == 0 ? first : log{}) << "round " << round;
        }
    }
}

// Only a value other than the one last applied or written by the program
// (set-up, a header) is the user's: it fixes the threshold at once.
TEST_F(PropertyRules, OverloadApplyFixesOnlyTheUsersValue)
{
    // A prev of -9999 marks a field not yet written: its first apply stores 40000 and redraws, yet
    // leaves the threshold free to follow headers. Hiding overloads or having no image suppresses
    // just the redraw; the typed value is still stored and fixed.
    const struct {
        const char* what;
        int prev, typed;
        bool shown;
        int loaded;
        int fix, prev_after;
        log expected;
    } cases[] = {
        {"leave with the set-up value", 65000, 65000, true, 1, 0, 65000, {}},
        {"typed value", 65000, 40000, true, 1, 1, 40000, {"redraw"}},
        {"typed, overloads hidden", 65000, 40000, false, 1, 1, 40000, {}},
        {"typed, no image", 65000, 40000, true, 0, 1, 40000, {}},
        {"leave after a header wrote 35000", 35000, 35000, true, 1, 0, 35000, {}},
        {"field never written: first apply", -9999, 40000, true, 1, 0, 40000, {"redraw"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        fix_overload = 0;
        prev_ovf_value = c.prev;
        image_loaded = c.loaded;
        apply_overload(c.typed, c.shown, spies);
        EXPECT_EQ(ovf_value, c.typed) << c.what;
        EXPECT_EQ(fix_overload, c.fix) << c.what;
        EXPECT_EQ(prev_ovf_value, c.prev_after) << c.what;
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

// overload_field_written records the header's number as the last one applied. When the pointer
// then leaves the window, apply_overload sees an equal number, so it neither fixes the threshold
// nor redraws. Without that record the first header, 35000 against 65000, would pass for a typed
// value and later headers would be ignored.
TEST_F(PropertyRules, HeaderWriteCountsAsAppliedSoLeavingKeepsFollowingHeaders)
{
    overload_field_written(65000);  // set-up
    for (int header : {35000, 50000, 20000}) {
        overload_field_written(header);  // the load wrote the field
        ovf_value = header;
        apply_overload(header, true, spies);  // the pointer leaves the window
        EXPECT_EQ(fix_overload, 0) << header;
    }
    // Checked after the loop, so it covers all three headers, falling as well as rising ones.
    EXPECT_TRUE(calls.empty());
    apply_overload(40000, true, spies);  // typed
    EXPECT_EQ(fix_overload, 1);
    EXPECT_EQ(calls, log{"redraw"});
}

TEST_F(PropertyRules, UnderloadFirstTypedValueRedrawsOnceWritten)
{
    // Recording the set-up value matters here: it makes 100 a change from -1, and not the first
    // value of an unwritten field, which would be stored without a redraw.
    underload_field_written(-1);
    apply_underload(-1, true, spies);
    EXPECT_TRUE(calls.empty());
    apply_underload(100, true, spies);
    EXPECT_EQ(unf_value, 100);
    EXPECT_EQ(calls, log{"redraw"});
    // A field the program never wrote only records its first value.
    calls.clear();
    // The overload differs in this state: its first apply after -9999 does redraw.
    prev_unf_value = -9999;
    apply_underload(7, true, spies);
    EXPECT_EQ(prev_unf_value, 7);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PropertyRules, ShowTogglesTakeTheFieldAndRedraw)
{
    fix_overload = 0;
    prev_ovf_value = 65000;
    // The toggle takes the field's number into ovf_value but leaves prev_ovf_value at 65000. A
    // number typed before the toggle is therefore still new to the next apply_overload, which
    // fixes the threshold then.
    show_overloads(false, 40000, spies);
    EXPECT_EQ(show_ovf, 0);
    EXPECT_EQ(ovf_value, 40000);
    EXPECT_EQ(prev_ovf_value, 65000);
    EXPECT_EQ(fix_overload, 0);
    show_underloads(true, 12, spies);
    EXPECT_EQ(show_unf, 1);
    EXPECT_EQ(unf_value, 12);
    EXPECT_EQ(calls, (log{"redraw", "redraw"}));
    calls.clear();
    image_loaded = 0;
    show_overloads(true, 1, spies);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PropertyRules, OutlineWidths)
{
    // The width is multiplied by the magnification, 3 * 8 = 24, except that width 1 stays a single
    // pixel line at any magnification in the table.
    const struct {
        int width, magnification, magnify;
    } magnify[] = {{3, 8, 24}, {1, 8, 1}, {2, 128, 256}, {1000, 128, 128000}};
    for (const auto& c : magnify) EXPECT_EQ(magnify_line_width(c.width, c.magnification), c.magnify) << c.width;
    // Halves go to the even neighbour: 3 * 0.5 = 1.5 and 5 * 0.5 = 2.5 both give 2, while 7 * 0.5
    // = 3.5 gives 4. A small product may reach 0, as 1 * 0.25 does, so the result has no lower
    // limit of 1.
    const struct {
        int width;
        float scale;
        int image;
    } image[] = {{3, 0.5f, 2}, {5, 0.5f, 2}, {7, 0.5f, 4}, {3, 1.0f, 3}, {1, 0.25f, 0}, {3, 2.0f, 6}};
    for (const auto& c : image) EXPECT_EQ(image_outline_width(c.width, c.scale), c.image) << c.width << " " << c.scale;
    const struct {
        int typed, width;
    } clamp[] = {{0, 1}, {-3, 1}, {1, 1}, {1000, 1000}, {1001, 1000}, {INT_MAX, 1000}};
    for (const auto& c : clamp) EXPECT_EQ(clamp_linewidth(c.typed), c.width) << c.typed;
}

TEST_F(PropertyRules, ThicknessApplyErasesDrawsAndReplotsOnce)
{
    // Source and mode together pick the profile: source 2 with mode 4 is the line, with mode 3 the
    // radial one. Sources 0 and 1 are histograms, for which no outline is touched.
    const struct {
        int source, mode;
        log expected;
    } cases[] = {
        {2, 4, {"erase 1", "draw 3", "line profile"}},
        {3, 1, {"erase 1", "draw 3", "circle profile"}},
        {2, 3, {"erase 1", "draw 3", "radial profile"}},
        {0, 4, {}},  // a histogram: only the width changes
        {1, 0, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        // The -1 in both records makes the first apply of every row count as new; otherwise width
        // 3 from the row before could make it do nothing.
        prev_linewidth = prev_plot_source = -1;
        linewidth = 1;
        plot_source = c.source;
        rb_mode = c.mode;
        apply_thickness(3, spies);
        EXPECT_EQ(linewidth, 3);
        EXPECT_EQ(calls, c.expected) << c.source << " " << c.mode;
        calls.clear();
        apply_thickness(3, spies);
        EXPECT_TRUE(calls.empty());
    }
    // A new plot source applies the same width again.
    plot_source = 2;
    rb_mode = 4;
    // The loop ended on source 1 with width 3. The width is unchanged, but the source differs from
    // the one recorded, so the outline is erased and drawn at 3 and the profile plotted.
    apply_thickness(3, spies);
    EXPECT_EQ(calls, (log{"erase 3", "draw 3", "line profile"}));
}

// The arrows step from the field's number but erase the outline drawn last.
TEST_F(PropertyRules, ArrowsStepFromTheFieldAndEraseTheDrawnWidth)
{
    // The result is the typed number plus or minus one, held within 1 and 1000: 5 up gives 6
    // although 2 is drawn, and -3 down gives 1. INT_MAX up must end at 1000, so the step may not
    // overflow. A step that changes nothing, 1 down, still erases, draws and plots.
    const struct {
        int drawn, typed;
        bool up;
        int result;
    } cases[] = {
        {1, 1, false, 1}, {1, 1, true, 2},       {2, 5, true, 6},      {4, 0, true, 1},
        {4, -3, false, 1}, {4, 0, false, 1},     {9, 1000, true, 1000}, {9, INT_MAX, true, 1000},
    };
    for (const auto& c : cases) {
        calls.clear();
        linewidth = c.drawn;
        EXPECT_EQ(step_thickness(c.typed, c.up, spies), c.result) << c.typed;
        EXPECT_EQ(linewidth, c.result);
        EXPECT_EQ(calls, (log{"erase " + std::to_string(c.drawn), "draw " + std::to_string(c.result), "line profile"}))
            << c.typed;
    }
    EXPECT_EQ(prev_linewidth, -1);  // an arrow is not an apply
}

TEST_F(PropertyRules, LineModeChangesEraseTheToolLeft)
{
    // Modes 0 and 1 share the circle, so going between them erases nothing, and leaving mode 3
    // erases the circle as well. The choices 2 and 9 are not accepted: the mode stays and no call
    // is made.
    const struct {
        int from;
        long to;
        int mode;
        log expected;
    } cases[] = {
        {4, 1, 1, {"erase line"}}, {1, 0, 0, {}}, {0, 4, 4, {"erase circle"}}, {4, 4, 4, {}},
        {3, 4, 4, {"erase circle"}}, {4, 3, 3, {"erase line"}}, {1, 2, 1, {}}, {4, 9, 4, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        rb_mode = c.from;
        choose_line_mode(c.to, spies);
        EXPECT_EQ(rb_mode, c.mode) << c.from << "->" << c.to;
        EXPECT_EQ(calls, c.expected) << c.from << "->" << c.to;
    }
}

TEST_F(PropertyRules, RadioRowsStoreTheirSettingAndReplot)
{
    // The plot mode row swaps its first two values: user data 0 stores 1 and 1 stores 0, while 2
    // stores 2. A histogram is plotted again for a new plot mode, but not for interpolation or
    // sampling, which just store their setting.
    const struct {
        void (*choose)(long, const property_calls&);
        long user_data;
        int source;
        int* setting;
        int value;
        log expected;
    } cases[] = {
        {choose_interpolation, 1, 2, &lineinterp, 1, {"line profile"}},
        {choose_interpolation, 2, 0, &lineinterp, 2, {}},
        {choose_interpolation, 7, 3, &lineinterp, 0, {"line profile"}},  // bad: kept, plotted again
        {choose_plot_mode, 0, 2, &plotmode, 1, {"line profile"}},        // "Dots"
        {choose_plot_mode, 1, 0, &plotmode, 0, {"histogram"}},           // "Line"
        {choose_plot_mode, 2, 1, &plotmode, 2, {"histogram"}},           // "Pixel", already set
        {choose_sampling, 4, 2, &line_sample, 4, {"line profile"}},
        {choose_sampling, 3, 2, &line_sample, 1, {"line profile"}},
        {choose_sampling, 8, 0, &line_sample, 8, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        // Known settings before each row make a refused choice visible: interpolation 7 leaves 0
        // and sampling 3 leaves 1.
        lineinterp = 0;
        plotmode = 2;
        line_sample = 1;
        plot_source = c.source;
        c.choose(c.user_data, spies);
        EXPECT_EQ(*c.setting, c.value) << c.user_data;
        EXPECT_EQ(calls, c.expected) << c.user_data;
    }
    // Mode 7 belongs to no profile tool, so nothing is plotted even though source 2 otherwise
    // gives a profile.
    rb_mode = 7;
    plot_source = 2;
    calls.clear();
    replot_profile(spies);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PropertyRules, RingChoicesByModeBefore)
{
    // Only going from off to on draws the rings straight onto the picture. Every other choice
    // repaints, including the mode already set.
    const struct {
        int before;
        long chosen;
        int after;
        log expected;
    } cases[] = {
        {0, 1, 1, {"rings"}}, {0, 0, 0, {"repaint"}}, {0, 2, 2, {"repaint"}},
        {1, 1, 1, {"repaint"}}, {1, 0, 0, {"repaint"}}, {1, 2, 2, {"repaint"}},
        {2, 1, 1, {"repaint"}}, {2, 0, 0, {"repaint"}}, {2, 2, 2, {"repaint"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        ring_mode = c.before;
        choose_rings(c.chosen, spies);
        EXPECT_EQ(ring_mode, c.after) << c.before << " " << c.chosen;
        EXPECT_EQ(calls, c.expected) << c.before << " " << c.chosen;
    }
}

// "-rings 3.0 2.0", Anchor1 twice, a press moving the anchor ring, then On:
// the rings given are back; the second Anchor1 saved nothing.
TEST_F(PropertyRules, AnchorSavesTheRingsOnceAndOnRestoresThem)
{
    ring_mode = 1;
    ring_list[0] = 3.0;
    ring_list[1] = 2.0;
    ring_count = 2;
    user_rings = 1;
    int mode_at_repaint = -1;
    property_calls c = spies;
    // The replacement lambda captures nothing, so that it converts to a plain function pointer as
    // the other entries can. It reaches the local through this static pointer, which is assigned
    // separately because a static initialiser runs only once.
    static int* seen = nullptr;
    seen = &mode_at_repaint;
    c.repaint = [] { *seen = ring_mode; };
    choose_rings(2, c);
    EXPECT_EQ(mode_at_repaint, 0);  // the repaint shows no ring
    EXPECT_EQ(ring_count, 1);
    ring_list[0] = 7.25;  // what the anchor ring drew
    // If this second choice saved again, it would store 7.25 and a count of 1 over the user's 3.0
    // and 2.
    choose_rings(2, c);
    EXPECT_EQ(anchor_saved_ring, 3.0);
    EXPECT_EQ(anchor_saved_ring_count, 2);
    ring_list[0] = 5.5;
    // Turning the rings on from anchor mode puts back the saved first ring and the count. The 5.5
    // left by the anchor is replaced, and the second ring, 2.0, is counted again.
    choose_rings(1, c);
    EXPECT_EQ(ring_mode, 1);
    EXPECT_EQ(ring_list[0], 3.0);
    EXPECT_EQ(ring_list[1], 2.0);
    EXPECT_EQ(ring_count, 2);
    EXPECT_EQ(user_rings, 1);
}

TEST_F(PropertyRules, SlabCombineReloadsOnlyOnAChange)
{
    // A reload is asked for only when slab_sum really changes. The choice 5 is refused, so it
    // keeps 1 and reloads nothing.
    const struct {
        int before;
        long chosen;
        int after;
        log expected;
    } cases[] = {{1, 1, 1, {}}, {1, 0, 0, {"reload"}}, {0, 0, 0, {}}, {0, 1, 1, {"reload"}}, {1, 5, 1, {}}};
    for (const auto& c : cases) {
        calls.clear();
        slab_sum = c.before;
        choose_slab_combine(c.chosen, spies);
        EXPECT_EQ(slab_sum, c.after) << c.before << " " << c.chosen;
        EXPECT_EQ(calls, c.expected) << c.before << " " << c.chosen;
    }
}

}  // namespace

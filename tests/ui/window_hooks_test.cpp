// Every test of this binary runs with the windows' hooks installed, as the
// program runs once main has started: a load fills the window fields, the
// message area gets every message, the display draws the overlays.
#include "ui/hooks.h"

#include <gtest/gtest.h>

#include "core/hooks.h"
#include "display/hooks.h"

namespace {

struct window_hooks_environment : ::testing::Environment {
    void SetUp() override { install_window_hooks(); }
};

[[maybe_unused]] const ::testing::Environment* const installed =
    ::testing::AddGlobalTestEnvironment(new window_hooks_environment);

}  // namespace

TEST(WindowHooks, DefaultsDoNothingAndTheWindowsReplaceEveryOne)
{
    reset_hooks();
    hooks.take_typed_settings();
    EXPECT_EQ(hooks.size_picture_buffers(100, 100), 1);
    const core_hooks defaults = hooks;
    install_window_hooks();
    EXPECT_NE(hooks.show_busy, defaults.show_busy);
    EXPECT_NE(hooks.take_typed_settings, defaults.take_typed_settings);
    EXPECT_NE(hooks.show_image, defaults.show_image);
    EXPECT_NE(hooks.append_message, defaults.append_message);
    EXPECT_NE(hooks.redisplay_picture, defaults.redisplay_picture);
    EXPECT_NE(hooks.draw_loaded_predictions, defaults.draw_loaded_predictions);
    EXPECT_NE(hooks.set_show_predictions_toggle, defaults.set_show_predictions_toggle);
    EXPECT_NE(hooks.show_trailer_field, defaults.show_trailer_field);
    EXPECT_NE(display_hooks.draw_rings, nullptr);
}

// The socket's box command on a list that holds a DENZO spot-shape mask.
#include <gtest/gtest.h>

#include <cstdlib>

#include "peaks/state.h"
#include "remote/parse.h"
#include "ui/remote/spots.h"

namespace {

TEST(SocketSpots, ABoxOfAnotherSizeDropsTheSpotShape)
{
    std::free(pred_list.spot_shape);
    pred_list.spot_shape = static_cast<int32_t*>(std::calloc(9, sizeof(int32_t)));
    pred_list.box_width = pred_list.box_height = 3;
    set_spot_box(parse_command("box 3 3\n"));
    EXPECT_NE(pred_list.spot_shape, nullptr) << "the same size keeps the mask";
    set_spot_box(parse_command("box 50 50\n"));
    EXPECT_EQ(pred_list.box_width, 50);
    EXPECT_EQ(pred_list.spot_shape, nullptr) << "a 3 x 3 mask cannot be traced as 50 x 50";
}

}  // namespace

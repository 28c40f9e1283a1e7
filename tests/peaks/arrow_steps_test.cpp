#include "peaks/arrow_steps.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct nspots_case {
    int remembered, field;
    long direction;
    int expected;
};

TEST(ArrowSteps, MaxSpots)
{
    const nspots_case cases[] = {
        {300, 300, arrow_up, 330},   {300, 300, arrow_down, 280}, {301, 301, arrow_up, 340},
        {1000, 1000, arrow_up, 1100}, {1000, 1000, arrow_down, 910}, {20, 20, arrow_down, 10},
        {29, 29, arrow_down, 19},    {21, 21, arrow_down, 20},    {11, 11, arrow_up, 20},
        {11, 11, arrow_down, 10},    {10, 10, arrow_up, 11},      {10, 10, arrow_down, 9},
        {1, 1, arrow_down, 1},       {0, 0, arrow_down, 1},
        // A typed value steps from the remembered one when that is nearer.
        {300, 50, arrow_up, 310},    {300, 50, arrow_down, 50},
        // Another direction keeps what was typed.
        {300, 77, 2, 77},
        // The int range's ends step without wrapping round.
        {INT_MAX, INT_MAX, arrow_up, INT_MAX}, {INT_MAX - 5, 20, arrow_up, INT_MAX},
        {INT_MIN, 20, arrow_down, 10},
    };
    for (const nspots_case& c : cases)
        EXPECT_EQ(nspots_step(c.remembered, c.field, c.direction), c.expected)
            << c.remembered << " / " << c.field << (c.direction == arrow_up ? " up" : " down");
}

struct isigma_case {
    double remembered, field;
    long direction;
    double expected;
};

TEST(ArrowSteps, MinIsigma)
{
    const isigma_case cases[] = {
        {5, 5, arrow_up, 6},        {5, 5, arrow_down, 4},         {6, 6, arrow_down, 5},
        {5.5, 5.5, arrow_up, 7},    {5.5, 5.5, arrow_down, 4},     {1, 1, arrow_up, 2},
        {1, 1, arrow_down, 1},      {0.5, 0.5, arrow_up, 1},       {0.5, 0.5, arrow_down, 1},
        {100, 100, arrow_up, 120},  {100, 100, arrow_down, 83},    {834, 834, arrow_up, 1000},
        {1000, 1000, arrow_down, 833},
        // At 5 or below the step down is one, not rounded.
        {4.5, 4.5, arrow_down, 3.5},
        // The remembered value's whole part decides when the field lags behind it.
        {9.9, 5.5, arrow_up, 10},    {20, 8, arrow_down, 7},      {3, 8, arrow_down, 2},
        {5, 2.25, 7, 2.25},
        // Typed values far beyond the int range.
        {5, 1e30, arrow_up, 1000},  {1e30, 1e30, arrow_up, 1000},  {1e30, 1e30, arrow_down, 2147483646.0},
    };
    for (const isigma_case& c : cases)
        EXPECT_DOUBLE_EQ(isigma_step(c.remembered, c.field, c.direction), c.expected)
            << c.remembered << " / " << c.field << (c.direction == arrow_up ? " up" : " down");
}

TEST(ArrowSteps, MinSpotSpacing)
{
    const struct {
        int field;
        long direction;
        int expected;
    } cases[] = {{6, arrow_up, 7}, {6, arrow_down, 5}, {0, arrow_down, 0}, {-3, arrow_up, 0},
                 {-3, 5, 0},       {9, 5, 9},          {INT_MAX, arrow_up, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(minspacing_step(c.field, c.direction), c.expected) << c.field << " " << c.direction;
}

}  // namespace

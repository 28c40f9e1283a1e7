// Work run in a child under a deadline of the child's own CPU time: sound work
// that a busy machine slows (here: a child that waits) still answers, a loop
// is stopped, and a child that only waits is given up after six deadlines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "core/isolate.h"

namespace {

bool answer_after_a_wait(void* context, int fd)
{
    usleep(useconds_t(*static_cast<int*>(context)) * 1000);
    return write_all(fd, "done", 4);
}

bool spin(void*, int)
{
    for (volatile unsigned long i = 0;; i = i + 1) {
    }
    return true;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(RunInChild, WallClockTimeBeyondTheDeadlineDoesNotCountWhileTheChildWaits)
{
    int wait_ms = 2000;
    std::string answer;
    EXPECT_TRUE(run_in_child(answer_after_a_wait, &wait_ms, 1000, answer));
    EXPECT_EQ(answer, "done");
}

TEST(RunInChild, ALoopIsStoppedAndAChildThatOnlyWaitsIsGivenUp)
{
    std::string answer;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_in_child(spin, nullptr, 300, answer));
    EXPECT_GE(seconds_since(start), 0.3);  // it had its whole deadline of work
    int wait_ms = 60000;
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_in_child(answer_after_a_wait, &wait_ms, 200, answer));
    EXPECT_TRUE(answer.empty());
    EXPECT_LT(seconds_since(start), 50.0);  // six deadlines, far from the minute it would wait
}

}  // namespace

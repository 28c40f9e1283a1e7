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
    const int deadline_ms = 300;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_in_child(spin, nullptr, deadline_ms, answer));
    // Its whole deadline of CPU time, which no wall clock runs short of.
    EXPECT_GE(seconds_since(start), deadline_ms / 1000.0);
    // Given up before it answers: no answer, and sooner than its own wait.
    int wait_ms = 60000;
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(run_in_child(answer_after_a_wait, &wait_ms, 200, answer));
    EXPECT_TRUE(answer.empty());
    EXPECT_LT(seconds_since(start), wait_ms / 1000.0);
}

}  // namespace

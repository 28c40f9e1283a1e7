// Under scripts/test the window tests run side by side, each on an X server
// CTest hands it (its resource allocation: one test per server at a time).
// The server arrives as CTEST_RESOURCE_GROUP_0_X_SERVERS="id:N,slots:1",
// where N is the display number; it becomes $DISPLAY as the tests'
// environment is set up, before any test runs, and so reaches every viewer
// the test starts. Without an allocation (a plain ctest or a test binary run
// by hand) $DISPLAY stays as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void take_allocated_display()
{
    const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_X_SERVERS");
    if (!group || std::strncmp(group, "id:", 3) != 0) return;
    const std::string number(group + 3, std::strcspn(group + 3, ","));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

struct allocated_display : ::testing::Environment {
    void SetUp() override { take_allocated_display(); }
};

[[maybe_unused]] const ::testing::Environment* const installed =
    ::testing::AddGlobalTestEnvironment(new allocated_display);

}  // namespace

// reset_hdf5_state gives back the state a new process starts with: the
// built-in dataset names (kept from before main), no file, no buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hdf5/state.h"

namespace {

// Copies the text into strings, so the result does not change when the name arrays are overwritten
// later.
std::vector<std::string> names_now()
{
    std::vector<std::string> names;
    for (const auto& name : hdf5_dataset_names) names.emplace_back(name);
    return names;
}
// Initialised before main, and so before a test can alter the names.
const std::vector<std::string> process_start_names = names_now();

}  // namespace

TEST(Hdf5State, ResetGivesBackTheStartNamesAndDropsTheBuffers)
{
    // Starts from a known state whatever earlier tests in the process left behind.
    reset_hdf5_state();
    ASSERT_EQ(process_start_names.size(), size_t(hdf5_dataset_slots));
    EXPECT_EQ(process_start_names[0], "");
    EXPECT_EQ(process_start_names[2], "/data");
    // Changes each slot, so a name that the reset missed would show in the comparison below.
    for (auto& name : hdf5_dataset_names) std::strcpy(name, "/changed");
    hdf5_header = static_cast<char*>(std::malloc(16));
    hdf5_header_size = 16;
    slab_read_buffer = static_cast<unsigned char*>(std::malloc(8));
    slab_read_buffer_size = 8;
    // Differs from the 5000 expected after the reset, so an untouched deadline fails.
    hdf5_header_deadline_ms = 1;
    std::strcpy(hdf5_file_path, "/tmp/x.h5");
    reset_hdf5_state();
    EXPECT_EQ(names_now(), process_start_names);
    EXPECT_EQ(hdf5_header, nullptr);
    EXPECT_EQ(hdf5_header_size, 0);
    EXPECT_EQ(slab_read_buffer, nullptr);
    EXPECT_EQ(slab_read_buffer_size, 0);
    EXPECT_EQ(hdf5_header_deadline_ms, 5000);
    EXPECT_EQ(hdf5_file, -1);
    EXPECT_STREQ(hdf5_file_path, "");
}

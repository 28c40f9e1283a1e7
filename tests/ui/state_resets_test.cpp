// The reset routines of the features' and their windows' state give back
// exactly the values a new process starts with: each variable is copied before
// main runs, overwritten with other values (owned buffers with real blocks, so
// that the reset can free them), and compared after the resets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "background/state.h"
#include "core/start_values.h"
#include "output/state.h"
#include "peaks/state.h"
#include "remote/state.h"
#include "ui/background/state.h"
#include "ui/predictions/state.h"
#include "ui/remote/state.h"
#include "ui/save/state.h"

namespace {

struct state_entry {
    const char* name;
    void* address;
    size_t size;
};

#define STATE_ENTRY(v) state_entry{#v, (void*)&(v), sizeof(v)}

std::vector<state_entry> feature_state()
{
    return {
        // peaks
        STATE_ENTRY(pred_list), STATE_ENTRY(pred_type), STATE_ENTRY(loading_next_pred), STATE_ENTRY(peak_list),
        STATE_ENTRY(peak_count), STATE_ENTRY(peak_capacity), STATE_ENTRY(ignore_ice_rings),
        STATE_ENTRY(ice_ring_radii), STATE_ENTRY(qelm_circle), STATE_ENTRY(qelm_ncircle),
        STATE_ENTRY(window_search_switches),
        // background
        STATE_ENTRY(background_peak_search), STATE_ENTRY(smoothing_count), STATE_ENTRY(smoothing_sum),
        STATE_ENTRY(smoothing_steep), STATE_ENTRY(smoothing_columns), STATE_ENTRY(smoothing_bands),
        STATE_ENTRY(spline_points),
        STATE_ENTRY(spline_matrix), STATE_ENTRY(spline_vector), STATE_ENTRY(spline_ready),
        STATE_ENTRY(spline_count), STATE_ENTRY(spline_order),
        // output, remote
        STATE_ENTRY(save_format), STATE_ENTRY(spot_types),
        // Predictions window
        STATE_ENTRY(textField_dps_isigma), STATE_ENTRY(textField_dps_nspots), STATE_ENTRY(textField_dps_minspacing),
        STATE_ENTRY(dps_nspots), STATE_ENTRY(dps_isigma), STATE_ENTRY(dps_minspacing),
        STATE_ENTRY(showPredtoggleButton), STATE_ENTRY(predWindow), STATE_ENTRY(ignoreIcetoggleButton),
        STATE_ENTRY(fastpeaksearchtoggleButton), STATE_ENTRY(avoidzeropixeltoggleButton),
        STATE_ENTRY(spotInfo_bulletinBoard), STATE_ENTRY(h_textField), STATE_ENTRY(k_textField),
        STATE_ENTRY(l_textField), STATE_ENTRY(hkl_x_textField), STATE_ENTRY(hkl_y_textField),
        // Background window
        STATE_ENTRY(bgfract_textField), STATE_ENTRY(bgdir_textField), STATE_ENTRY(bgfile_textField),
        STATE_ENTRY(bgfile_bulletinBoard), STATE_ENTRY(bgfile_label), STATE_ENTRY(bgmode_label),
        STATE_ENTRY(bgmode_bulletinBoard), STATE_ENTRY(toggle_bg_Local), STATE_ENTRY(toggle_bg_Global),
        STATE_ENTRY(sub_label), STATE_ENTRY(sub_bulletinBoard), STATE_ENTRY(toggle_show_bg),
        STATE_ENTRY(toggle_div_spots), STATE_ENTRY(toggle_show_spots), STATE_ENTRY(toggle_bg_File),
        STATE_ENTRY(toggle_bg_Auto), STATE_ENTRY(backgroundWindow), STATE_ENTRY(background_image),
        // Save window
        STATE_ENTRY(savefile_textField), STATE_ENTRY(savedir_textField), STATE_ENTRY(saveWindow),
        STATE_ENTRY(toggle_saveascii), STATE_ENTRY(toggle_savebinary), STATE_ENTRY(toggle_saveps),
        STATE_ENTRY(toggle_savetiff), STATE_ENTRY(toggle_savejpeg), STATE_ENTRY(save_source),
        // socket server
        STATE_ENTRY(listen_fd), STATE_ENTRY(client_fd), STATE_ENTRY(listen_input_id), STATE_ENTRY(client_input_id),
        STATE_ENTRY(accept_pause_id), STATE_ENTRY(command_work_id), STATE_ENTRY(command_running),
        STATE_ENTRY(listen_remote), STATE_ENTRY(socket_buffer), STATE_ENTRY(socket_buffer_len),
        STATE_ENTRY(client_read_failed),
    };
}

#undef STATE_ENTRY

// The state's bytes before main: constant-initialized, so already set when
// this file's dynamic initialization runs.
std::vector<std::string> snapshot()
{
    std::vector<std::string> bytes;
    for (const state_entry& e : feature_state()) bytes.emplace_back(static_cast<const char*>(e.address), e.size);
    return bytes;
}
const std::vector<std::string> process_start = snapshot();

bool same_value(const state_entry& e, const std::string& start) { return std::memcmp(e.address, start.data(), e.size) == 0; }

void reset_feature_state()
{
    reset_peaks_state();
    reset_background_state();
    reset_output_state();
    reset_remote_state();
    reset_predictions_window_state();
    reset_background_window_state();
    reset_save_window_state();
    reset_socket_server_state();
}

}  // namespace

TEST(FeatureResets, EveryVariableGetsItsProcessStartValueBackAndOwnedBuffersAreFreed)
{
    reset_feature_state();
    const std::vector<state_entry> table = feature_state();
    ASSERT_EQ(table.size(), process_start.size());
    // Bytes that no start value has, then the buffers the resets free as
    // blocks of their own (a leak checker sees any the resets forget).
    for (const state_entry& e : table) std::memset(e.address, 0x5a, e.size);
    void** owned[] = {
        reinterpret_cast<void**>(&pred_list.items), reinterpret_cast<void**>(&pred_list.spot_shape),
        reinterpret_cast<void**>(&peak_list),       reinterpret_cast<void**>(&smoothing_count),
        reinterpret_cast<void**>(&smoothing_sum),   reinterpret_cast<void**>(&smoothing_steep),
        reinterpret_cast<void**>(&spline_points),   reinterpret_cast<void**>(&spline_matrix),
        reinterpret_cast<void**>(&spline_vector),   reinterpret_cast<void**>(&background_image.Idata),
    };
    for (void** buffer : owned) *buffer = std::malloc(16);
    for (size_t i = 0; i < table.size(); i++) ASSERT_FALSE(same_value(table[i], process_start[i])) << table[i].name;
    reset_feature_state();
    for (size_t i = 0; i < table.size(); i++) EXPECT_TRUE(same_value(table[i], process_start[i])) << table[i].name;
}

// Every zero_start mark of the program's state files (this binary links them
// all) keeps its promise: when main starts, before any test writes state, each
// marked variable is zero bytes, so the reset that clears it gives back its
// start value. The marks are read once, as the tests' environment is set up.
class zero_start_promises : public testing::Environment {
public:
    void SetUp() override { broken = zero_start_faults(); }
    static std::vector<std::string> broken;
};
std::vector<std::string> zero_start_promises::broken;
testing::Environment* const zero_start_check = testing::AddGlobalTestEnvironment(new zero_start_promises);

TEST(FeatureResets, EveryZeroStartMarkHoldsZeroBytesAtTheProcessStart)
{
    for (const std::string& fault : zero_start_promises::broken)
        ADD_FAILURE() << fault << ": marked zero_start, but its start value is not all zero bytes";
}

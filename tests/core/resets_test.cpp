// The reset routines give back exactly the values a new process starts with:
// every setting is copied before main runs, overwritten with other values, and
// compared after the resets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/background_settings.h"
#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/geometry_rules.h"
#include "core/output_settings.h"
#include "core/pixel_mask.h"
#include "core/prediction_settings.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/series.h"
#include "core/socket_settings.h"
#include "core/user_values.h"
#include "tests/core/resets.h"

namespace {

// One variable to watch, seen as raw bytes from its address over its full size. An entry only
// points at the live variable, so writing through address changes the setting itself. For a
// pointer variable only the pointer's own bytes are covered, not what it points to. A std::string
// or vector must not be listed, since overwriting its bytes would destroy the object.
struct state_entry {
    const char* name;
    void* address;
    size_t size;
    bool text;  // a character buffer: only the text up to its terminator counts
};

// v must be the bare name of a variable: decltype then gives its declared type, and sizeof covers
// a whole array. Stripping the array extents makes a char[80] count as text and an int[3] as plain
// bytes.
#define STATE_ENTRY(v) \
    state_entry{#v, (void*)&(v), sizeof(v), std::is_same<std::remove_all_extents_t<decltype(v)>, char>::value}

// Builds the table afresh at each call, in a fixed order, so that entry i here and string i of the
// snapshot belong to the same variable. A setting missing from this list goes unnoticed by the
// first test below, so a new core setting needs a line here besides its reset.
std::vector<state_entry> core_state()
{
    return {
    // run_modes
    STATE_ENTRY(debug),
    STATE_ENTRY(verbose),
    STATE_ENTRY(o_direct),
    STATE_ENTRY(parallel),
    STATE_ENTRY(printheader),
    STATE_ENTRY(find_peaks),
    STATE_ENTRY(exit_after_display),
    STATE_ENTRY(autoload),
    STATE_ENTRY(progname),
    // window_start
    STATE_ENTRY(standalone_mode),
    STATE_ENTRY(no_default_win_pos),
    STATE_ENTRY(win_pos_delta_x),
    STATE_ENTRY(win_pos_delta_y),
    STATE_ENTRY(font_path),
    STATE_ENTRY(skip_font_path),
    // file_names
    STATE_ENTRY(image_filename),
    STATE_ENTRY(pred_filename),
    STATE_ENTRY(pixel_mask_file),
    STATE_ENTRY(pixel_mask_dataset),
    STATE_ENTRY(pixelmap_filename),
    STATE_ENTRY(image_font_name),
    STATE_ENTRY(ring_font_name),
    // raw_layout
    STATE_ENTRY(image_nx),
    STATE_ENTRY(image_ny),
    STATE_ENTRY(raw_skip),
    STATE_ENTRY(force_int),
    STATE_ENTRY(force_long),
    STATE_ENTRY(force_uint),
    STATE_ENTRY(force_ushort),
    STATE_ENTRY(force_short),
    STATE_ENTRY(force_uchar),
    STATE_ENTRY(force_char),
    STATE_ENTRY(force_float),
    STATE_ENTRY(force_double),
    STATE_ENTRY(fuji),
    STATE_ENTRY(swap_bytes),
    STATE_ENTRY(swap_words),
    STATE_ENTRY(swap_dwords),
    STATE_ENTRY(iscale),
    STATE_ENTRY(ioffset),
    STATE_ENTRY(log_pixels),
    STATE_ENTRY(minval_given),
    STATE_ENTRY(rotate_degrees),
    STATE_ENTRY(flip_flags),
    STATE_ENTRY(mar_rotate),
    STATE_ENTRY(force_marccd),
    STATE_ENTRY(force_bruker),
    STATE_ENTRY(force_edf),
    STATE_ENTRY(force_numpy),
    STATE_ENTRY(force_mrc),
    STATE_ENTRY(force_tiff),
    STATE_ENTRY(force_minicbf),
    STATE_ENTRY(slow_cbf),
    STATE_ENTRY(no_qelm_cbf),
    STATE_ENTRY(pilatus12m),
    STATE_ENTRY(dectris_kludge),
    STATE_ENTRY(no_dectris_kludge),
    STATE_ENTRY(pixelmap_type),
    STATE_ENTRY(pixelmap_geometry),
    // geometry
    STATE_ENTRY(detector_distance),
    STATE_ENTRY(xray_wavelength),
    STATE_ENTRY(pixelsize),
    STATE_ENTRY(detector_twotheta),
    STATE_ENTRY(beam_x_px),
    STATE_ENTRY(beam_y_px),
    STATE_ENTRY(beam_x_mm),
    STATE_ENTRY(beam_y_mm),
    STATE_ENTRY(twotheta_axis),
    // geometry_rules
    STATE_ENTRY(fix_distance),
    STATE_ENTRY(fix_wavelength),
    STATE_ENTRY(fix_pixelsize),
    STATE_ENTRY(fix_twotheta),
    STATE_ENTRY(fix_beam_center),
    STATE_ENTRY(cmdline_beam_x),
    STATE_ENTRY(cmdline_beam_y),
    STATE_ENTRY(swap_beam_center),
    STATE_ENTRY(flip_beam),
    STATE_ENTRY(use_beam_center_file),
    STATE_ENTRY(scan_origin_px),
    STATE_ENTRY(scan_origin_mm),
    STATE_ENTRY(scan_mm_given),
    STATE_ENTRY(fast_scan_px),
    STATE_ENTRY(fast_scan_mm),
    STATE_ENTRY(spindle_orient_h),
    STATE_ENTRY(spindle_rot_clock),
    STATE_ENTRY(genfile_layout),
    STATE_ENTRY(beam_in_pixels),
    // user_values
    STATE_ENTRY(user_distance),
    STATE_ENTRY(user_wavelength),
    STATE_ENTRY(user_pixelsize),
    STATE_ENTRY(user_twotheta),
    STATE_ENTRY(user_beam_x),
    STATE_ENTRY(user_beam_y),
    STATE_ENTRY(user_overload),
    // display_settings
    STATE_ENTRY(nopixmap),
    STATE_ENTRY(newpixmap),
    STATE_ENTRY(nodisplay),
    STATE_ENTRY(no_backing_store),
    STATE_ENTRY(border_flags),
    STATE_ENTRY(smooth_mode),
    STATE_ENTRY(smoothing_set),
    STATE_ENTRY(ovf_value),
    STATE_ENTRY(header_overload),
    STATE_ENTRY(fix_overload),
    STATE_ENTRY(show_ovf),
    STATE_ENTRY(unf_value),
    STATE_ENTRY(show_unf),
    STATE_ENTRY(small_cursor),
    STATE_ENTRY(outline_text),
    STATE_ENTRY(ring_mode),
    STATE_ENTRY(ring_list),
    STATE_ENTRY(ring_count),
    STATE_ENTRY(user_rings),
    STATE_ENTRY(rings_only),
    STATE_ENTRY(qspace),
    STATE_ENTRY(label_pixmap_mode),
    STATE_ENTRY(use_gl),
    STATE_ENTRY(gl_lines),
    STATE_ENTRY(gl_quad_strip_bug),
    STATE_ENTRY(image_iconified),
    STATE_ENTRY(auto_scale),
    STATE_ENTRY(image_loaded),
    STATE_ENTRY(fix_contrast),
    STATE_ENTRY(contrast_min_given),
    STATE_ENTRY(contrast_max_given),
    STATE_ENTRY(oldcontrast),
    STATE_ENTRY(auto_sigma),
    STATE_ENTRY(scale_factor),
    STATE_ENTRY(visual_class),
    STATE_ENTRY(visual_id),
    STATE_ENTRY(private_colormap),
    STATE_ENTRY(ncolors),
    STATE_ENTRY(colorflag),
    STATE_ENTRY(invert_colors),
    STATE_ENTRY(contrast_alpha),
    STATE_ENTRY(colormap_power),
    STATE_ENTRY(contrast_min),
    STATE_ENTRY(contrast_max),
    STATE_ENTRY(hist32bits),
    STATE_ENTRY(weak_data),
    // series
    STATE_ENTRY(group_size),
    STATE_ENTRY(step_stride),
    STATE_ENTRY(increment_slabs),
    STATE_ENTRY(sort_by_name),
    STATE_ENTRY(use_scandir),
    STATE_ENTRY(info_dataset_chosen),
    STATE_ENTRY(current_slab),
    STATE_ENTRY(slab_thickness),
    STATE_ENTRY(slab_sum),
    STATE_ENTRY(movie_delay),
    STATE_ENTRY(movie_forward),
    STATE_ENTRY(movie_reverse),
    // output_settings
    STATE_ENTRY(peaks_qel),
    STATE_ENTRY(sa_crop_w),
    STATE_ENTRY(sa_crop_h),
    STATE_ENTRY(sa_crop_x),
    STATE_ENTRY(sa_crop_y),
    STATE_ENTRY(ps_level),
    STATE_ENTRY(jpeg_quality),
    STATE_ENTRY(jpeg_scale),
    STATE_ENTRY(tiff32),
    STATE_ENTRY(smv32bits),
    // socket_settings
    STATE_ENTRY(socket_flag),
    STATE_ENTRY(socket_port),
    STATE_ENTRY(socket_address),
    // prediction_settings
    STATE_ENTRY(show_predictions_window),
    STATE_ENTRY(spot_xy_pixels),
    STATE_ENTRY(spot_action),
    STATE_ENTRY(preds_shown),
    STATE_ENTRY(preds_loaded),
    // background_settings
    STATE_ENTRY(bg_mode),
    STATE_ENTRY(bg_applying),
    // pixel_mask
    STATE_ENTRY(pixel_mask_mode),
    STATE_ENTRY(pixel_mask),
    STATE_ENTRY(pixel_mask_width),
    STATE_ENTRY(pixel_mask_height),
    // load_state
    STATE_ENTRY(file_type),
    STATE_ENTRY(is_mar345),
    STATE_ENTRY(smv_packed),
    STATE_ENTRY(header_text),
    STATE_ENTRY(image_header),
    STATE_ENTRY(overflow_spots),
    STATE_ENTRY(beam_center_known),
    STATE_ENTRY(raw_is_packed),
    STATE_ENTRY(total_slabs),
    STATE_ENTRY(slabs_refused),
    STATE_ENTRY(shown_slab),
    STATE_ENTRY(shown_slab_thickness),
    STATE_ENTRY(frames_summed),
    STATE_ENTRY(reader_applied_scale),
    STATE_ENTRY(first_load_done),
    STATE_ENTRY(current_idata),
    STATE_ENTRY(initial_load_called),
    // status_file
    STATE_ENTRY(status_file_path),
    STATE_ENTRY(status_count),
    };
}

#undef STATE_ENTRY

// The settings' bytes before main: constant-initialized, so already set when
// this file's dynamic initialization runs.
std::vector<std::string> snapshot()
{
    std::vector<std::string> bytes;
    // The size is passed along because the bytes may hold zeros: without it the string would end
    // at the first one, and an int of value 0 would be kept as nothing.
    for (const state_entry& e : core_state()) bytes.emplace_back(static_cast<const char*>(e.address), e.size);
    return bytes;
}
// Copied once, before the tests run, so settings changed by an earlier test of the same program
// can't leak into the reference values.
const std::vector<std::string> process_start = snapshot();

// Compares the variable as it is now with its bytes in start, which must come from the same entry
// of the table. Numbers have to agree bit for bit.
bool same_value(const state_entry& e, const std::string& start)
{
    // Bytes behind the terminator are ignored: a buffer that started as zeros and now holds one
    // zero followed by 0x5a bytes still counts as empty. The size limit ends the comparison when a
    // buffer has no terminator at all, as after the overwrite in the test below.
    if (e.text) return std::strncmp(static_cast<const char*>(e.address), start.data(), e.size) == 0;
    return std::memcmp(e.address, start.data(), e.size) == 0;
}

}  // namespace

// Overwrites the listed variables, proves that each differs from its start, and only then runs the
// resets. A listed setting that no reset routine touches keeps its 0x5a bytes and is reported by
// name.
TEST(CoreResets, EverySettingGetsItsProcessStartValueBack)
{
    const std::vector<state_entry> table = core_state();
    ASSERT_EQ(table.size(), process_start.size());
    // Bytes that no start value has: every variable, text or number, differs.
    for (const state_entry& e : table) std::memset(e.address, 0x5a, e.size);
    // Without this check a variable that the overwrite left equal to its start would pass below
    // even if no routine resets it.
    for (size_t i = 0; i < table.size(); i++) ASSERT_FALSE(same_value(table[i], process_start[i])) << table[i].name;
    // The resets meet variables full of 0x5a bytes, so they have to assign the values outright; a
    // routine that first read an old number or followed an old pointer would work on nonsense.
    reset_core_state();
    for (size_t i = 0; i < table.size(); i++) EXPECT_TRUE(same_value(table[i], process_start[i])) << table[i].name;
}

// Sets the kept variables, runs set_start_values alone and expects them unchanged. The full reset
// then has to put them back, which leaves that work to the other routines called by
// reset_core_state.
TEST(CoreResets, TheParserStartLeavesThePrescanGeometryAndLoadState)
{
    reset_core_state();
    // Holds the address of an int, so one loop can write and another check the rows; the double
    // and the two texts don't fit and are handled one by one.
    struct kept_case {
        const char* name;
        int* value;
    };
    // Written before the options are parsed (the prescan) or by a load: the
    // parser's start must not undo them.
    const kept_case cases[] = {
        {"standalone_mode", &standalone_mode},     {"no_default_win_pos", &no_default_win_pos},
        {"win_pos_delta_x", &win_pos_delta_x},     {"skip_font_path", &skip_font_path},
        {"twotheta_axis", &twotheta_axis},         {"first_load_done", &first_load_done},
        {"initial_load_called", &initial_load_called}, {"total_slabs", &total_slabs},
        {"status_count", &status_count},
    };
    // 7 differs from the start values checked at the end, 0 for standalone_mode and -1 for
    // status_count, so a variable put back too early shows.
    for (const kept_case& c : cases) *c.value = 7;
    detector_distance = 250.0;
    std::strcpy(font_path, "/fonts");
    std::strcpy(header_text, "HEADER");
    set_start_values("qelm");
    for (const kept_case& c : cases) EXPECT_EQ(*c.value, 7) << c.name;
    EXPECT_EQ(detector_distance, 250.0);
    EXPECT_STREQ(font_path, "/fonts");
    EXPECT_STREQ(header_text, "HEADER");
    // Leaves no changed setting behind for later tests. The checks after it use literal numbers,
    // so they hold the start values themselves fixed, not just their agreement with the snapshot.
    reset_core_state();
    EXPECT_EQ(standalone_mode, 0);
    EXPECT_EQ(status_count, -1);
    EXPECT_EQ(detector_distance, 100.0);
}

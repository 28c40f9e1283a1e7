#include "ui/first_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/display_settings.h"
#include "core/file_names.h"
#include "core/image.h"
#include "core/load.h"
#include "core/load_state.h"
#include "core/messages.h"
#include "core/open.h"
#include "core/options.h"
#include "core/quit.h"
#include "core/read_ahead.h"
#include "core/run_modes.h"
#include "core/socket_settings.h"
#include "core/status_file.h"
#include "core/text.h"
#include "display/xstate.h"
#include "peaks/predictions.h"
#include "ui/app_setup.h"
#include "ui/control/state.h"
#include "ui/load/state.h"
#include "ui/settings/state.h"
#include "ui/support/busy_x.h"

namespace {
XtAppContext load_app = nullptr;   // the application whose main loop runs the loads
XtWorkProcId load_work_id = 0;     // the registered first-load work procedure
constexpr unsigned long poll_interval_ms = 2000;

// True when image_filename names a readable file, trying its ".Z" form second
// (the suffix then stays; it is added only when it fits).
bool find_plain_or_compressed()
{
    if (file_exists(image_filename)) return true;
    size_t length = std::strlen(image_filename);
    if (length + 3 > sizeof image_filename) return false;
    std::memcpy(image_filename + length, ".Z", 3);
    return file_exists(image_filename);
}

void leave_autoload()
{
    autoload = 0;
    if (fileLoadButton) XtSetSensitive(fileLoadButton, True);
}

bool is_prediction_name(const char* name)
{
    return name_has_suffix(name, ".qel");
}

// The first load showed nothing: "-exit" ends the run, else the Load window comes up.
void first_load_failed(int exit_status)
{
    quit_if_exit_after_display(exit_status);
    show_window(fc_dialog);
}

// The image named on the command line: plain, else its ".Z" form.
void load_command_line_image()
{
    if (file_exists(image_filename) && is_prediction_name(image_filename) && is_regular_file(image_filename)) {
        if (load_pred_file(image_filename) == -1) quit_if_exit_after_display(exit_failed_load);
        return;
    }
    size_t length = std::strlen(image_filename);
    if (!find_plain_or_compressed()) {
        image_filename[length] = '\0';  // the message names the file as given
        report_message("No such file: %s", image_filename);
        first_load_failed(0);
        return;
    }
    // A directory or a FIFO is refused before any read, and ends "-exit" as a failed load does.
    if (check_regular_file(image_filename) == -1 || load_image(image_filename, main_image) == -1)
        first_load_failed(exit_failed_load);
}

// Starts "-autoload" with the status file of $XFORMSTATUSFILE; false when the mode must end.
bool start_autoload()
{
    const char* path = std::getenv("XFORMSTATUSFILE");
    if (!path) {
        print_message("Warning: environment variable XFORMSTATUSFILE not set");
        return false;
    }
    // Only a regular file: a FIFO there would stall every poll.
    if (std::strlen(path) >= sizeof status_file_path || !opens_as_regular_file(path)) {
        report_message("Can not open XFORMSTATUSFILE: %s", path);
        return false;
    }
    std::snprintf(status_file_path, sizeof status_file_path, "%s", path);
    return true;
}

void first_call()
{
    initial_load_called = 1;
    if (fix_contrast) set_toggle_quiet(fixsettingstoggleButton, 1);
    if (autoload) {
        if (!start_autoload()) leave_autoload();
        return;
    }
    if (image_filename[0])
        load_command_line_image();
    else if (!socket_flag)
        show_window(fc_dialog);
    if (pred_filename[0]) load_pred_file(pred_filename);
    leave_autoload();
}

// Loads the announced image (or its ".Z" form); true when it was shown. A
// load that fails leaves image_filename at the image shown, as every failed
// load does: the beam-centre file, the Save name and the next prediction
// file follow the image on the screen, not one that is not there yet.
bool load_announced(const std::string& path)
{
    const std::string shown = image_filename;
    std::snprintf(image_filename, sizeof image_filename, "%s", path.c_str());
    report_warning("Auto Loading: %s\n", image_filename);
    if (find_plain_or_compressed() && is_regular_file(image_filename) && load_image(image_filename, main_image) == 1)
        return true;
    std::snprintf(image_filename, sizeof image_filename, "%s", shown.c_str());
    return false;
}

void poll_status_file()
{
    FILE* f = open_regular_file(status_file_path);
    if (!f) {
        report_warning("qelm: Can not open XFORMSTATUSFILE: \"%s\"\n", status_file_path);
        return;
    }
    char line[256] = "";
    if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
    std::fclose(f);
    status_line status = parse_status_line(line);
    if (status.path.empty()) {
        report_warning("qelm: No image in XFORMSTATUSFILE: \"%s\"\n", status_file_path);
        return;
    }
    if (status.counter == 0 || status.counter == status_count) {
        if (debug)
            trace("xform_count=%d prev_xform_count=%d file=%s\n", status.counter, status_count,
                         status.path.c_str());
        return;
    }
    int previous = status_count;
    status_count = status.counter;
    // A file not there yet (or torn while written) is tried again at the next poll.
    if (!load_announced(status.path)) status_count = previous;
}
}  // namespace

void read_first_image_ahead()
{
    if (autoload || !image_filename[0] || raw_size_missing()) return;
    if (!file_exists(image_filename) || is_prediction_name(image_filename) || !is_regular_file(image_filename)) return;
    start_read_ahead(image_filename, main_image);
}

void add_initial_load(XtAppContext app)
{
    load_app = app;
    load_work_id = XtAppAddWorkProc(app, initial_load_workproc, nullptr);
}

Boolean initial_load_workproc(XtPointer)
{
    XtRemoveWorkProc(load_work_id);
    initial_load();
    return True;
}

void initial_load_timeout(XtPointer, XtIntervalId*) { initial_load(); }

void initial_load()
{
    if (!initial_load_called) first_call();
    if (!autoload) return;
    poll_status_file();
    if (autoload && load_app) XtAppAddTimeOut(load_app, poll_interval_ms, initial_load_timeout, nullptr);
}

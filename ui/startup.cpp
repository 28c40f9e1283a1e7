// Window mode: the X toolkit, every window, the application set-up, the first
// load and the main loop.
#include "ui/startup.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "core/messages.h"
#include "core/options.h"
#include "core/read_ahead.h"
#include "core/run_modes.h"
#include "core/window_start.h"
#include "display/colors_x.h"
#include "display/fonts.h"
#include "display/state.h"
#include "display/visual.h"
#include "display/visual_x.h"
#include "display/xstate.h"
#include "ui/app_setup.h"
#include "ui/background/background_window.h"
#include "ui/control/control_window.h"
#include "ui/control/rules.h"
#include "ui/control/state.h"
#include "ui/first_load.h"
#include "ui/help/help_window.h"
#include "ui/hooks.h"
#include "ui/image/image_window_x.h"
#include "ui/load/load_window.h"
#include "ui/predictions/predictions_window.h"
#include "ui/properties/properties_window.h"
#include "ui/save/save_window.h"
#include "ui/settings/info_window.h"
#include "ui/settings/settings_window.h"
#include "ui/support/converters.h"
#include "ui/support/drag.h"
#include "ui/support/frames.h"
#include "ui/support/resources.h"
#include "ui/support/server_answers.h"
#include "ui/support/state.h"
#include "ui/support/wheel.h"
#include "ui/support/widget_args.h"
#include "ui/views/line_window.h"
#include "ui/views/magnify_window.h"
#include "ui/views/statistics_window.h"
#include "ui/windows_module.h"

namespace {
// The toolkit with the application class "Qelm"; the toolkit's own options
// leave argc and argv. Null when the display cannot be opened. The font
// directory goes on the server's font path over this same connection before
// any font is asked for: a second connection, opened and closed before this
// one, would let a server that resets when its last client leaves drop this
// connection while it resets.
Widget open_toolkit(XtAppContext* app, int* argc, char** argv)
{
    XtToolkitInitialize();
    *app = XtCreateApplicationContext();
    Display* d = XtOpenDisplay(*app, nullptr, nullptr, "Qelm", nullptr, 0, argc, argv);
    if (!d) return nullptr;
    intern_toolkit_atoms(d);
    prefer_no_preedit_area(d);
    answer_keyboard_map_locally(d, true);  // until the windows are set up
    if (!skip_font_path) add_font_path(d);
    return XtVaAppCreateShell(nullptr, "Qelm", applicationShellWidgetClass, d, nullptr);
}

char* text(const char* s) { return const_cast<char*>(s); }

// The toolkit's standard options, as the X Toolkit Intrinsics document them;
// the toolkit takes each (or an abbreviation that names one alone) out of
// argv once it has opened the display.
XrmOptionDescRec toolkit_options[] = {
    {text("+rv"), text("*reverseVideo"), XrmoptionNoArg, text("off")},
    {text("+synchronous"), text("*synchronous"), XrmoptionNoArg, text("off")},
    {text("-background"), text("*background"), XrmoptionSepArg, nullptr},
    {text("-bd"), text("*borderColor"), XrmoptionSepArg, nullptr},
    {text("-bg"), text("*background"), XrmoptionSepArg, nullptr},
    {text("-bordercolor"), text("*borderColor"), XrmoptionSepArg, nullptr},
    {text("-borderwidth"), text(".borderWidth"), XrmoptionSepArg, nullptr},
    {text("-bw"), text(".borderWidth"), XrmoptionSepArg, nullptr},
    {text("-display"), text(".display"), XrmoptionSepArg, nullptr},
    {text("-fg"), text("*foreground"), XrmoptionSepArg, nullptr},
    {text("-fn"), text("*font"), XrmoptionSepArg, nullptr},
    {text("-font"), text("*font"), XrmoptionSepArg, nullptr},
    {text("-foreground"), text("*foreground"), XrmoptionSepArg, nullptr},
    {text("-geometry"), text(".geometry"), XrmoptionSepArg, nullptr},
    {text("-iconic"), text(".iconic"), XrmoptionNoArg, text("on")},
    {text("-name"), text(".name"), XrmoptionSepArg, nullptr},
    {text("-reverse"), text("*reverseVideo"), XrmoptionNoArg, text("on")},
    {text("-rv"), text("*reverseVideo"), XrmoptionNoArg, text("on")},
    {text("-selectionTimeout"), text(".selectionTimeout"), XrmoptionSepArg, nullptr},
    {text("-synchronous"), text("*synchronous"), XrmoptionNoArg, text("on")},
    {text("-title"), text(".title"), XrmoptionSepArg, nullptr},
    {text("-xnllanguage"), text(".xnlLanguage"), XrmoptionSepArg, nullptr},
    {text("-xrm"), nullptr, XrmoptionResArg, nullptr},
    {text("-xtsessionID"), text(".sessionID"), XrmoptionSepArg, nullptr},
};

// Without a display the toolkit has taken none of its options out of argv.
// Taking them out here as it would lets the walk name an option that neither
// knows (a typing error) before the display's failure is reported, instead
// of hiding it behind that failure. The run ends either way.
void name_unknown_options(int argc, char** argv)
{
    std::vector<char*> rest(argv, argv + argc);
    rest.push_back(nullptr);
    XrmDatabase taken = nullptr;
    XrmParseCommand(&taken, toolkit_options, int(std::size(toolkit_options)), "qelm", &argc, rest.data());
    XrmDestroyDatabase(taken);
    walk_arguments(argc, rest.data());
}

void build_dialog_windows(Widget parent)
{
    using builder = Widget (*)(Widget);
    const builder builders[] = {create_help_window,    create_settings_window,   create_properties_window,
                                create_line_window,    create_control_window,    create_magnify_window,
                                create_load_window,    create_background_window, create_save_window,
                                create_info_window,    create_predictions_window, create_statistics_window};
    for (builder build : builders) build(parent);
}

constexpr int image_side = 1800;  // the image window's laid-out width and height, pixels

}  // namespace

// The image window's shell: 1800 x 1800, near the screen's top right corner
// unless "-no_default_win_pos". On a screen too narrow for it beside the
// Control window it starts right of that window instead of under it; on a
// smaller screen it ends 24 pixels short of the right edge and a window
// manager's frame room short of the bottom, so the fitted picture is seen whole.
image_shell_place image_shell_geometry(int screen_w, int screen_h, int delta_x, int delta_y, bool default_pos)
{
    constexpr int side = image_side, margin = 24, least = 300;
    image_shell_place p;
    if (default_pos) {
        p.x = std::max((screen_w - (side + margin) + delta_x) / 3 * 3, 0);
        p.y = (delta_y + 95) / 3 * 3;
    }
    p.width = std::clamp(screen_w - p.x - margin, least, side);
    p.height = std::clamp(screen_h - std::max(p.y, 0) - frame_room, least, side);
    if (default_pos) {
        window_box control = control_window_box(screen_w, screen_h, delta_x, delta_y, dialog_scroll_room);
        beside_control(screen_w, control, margin, margin, least, &p.x, &p.width);
    }
    return p;
}

namespace {

Widget create_image_shell(Widget parent)
{
    Arg args[12];
    int n = 0;
    add_visual_args(&n, args);
    Boolean ok = False;
    long border = convert_resource(parent, "Black", XmRPixel, 0, &ok);
    if (ok) XtSetArg(args[n], XtNborderColor, border), n++;
    XtSetArg(args[n], XtNmappedWhenManaged, True), n++;
    XtSetArg(args[n], XtNtitle, "Qelm"), n++;
    image_shell_place p =
        image_shell_geometry(screen_width, screen_height, win_pos_delta_x, win_pos_delta_y, !no_default_win_pos);
    if (!no_default_win_pos) {
        XtSetArg(args[n], XtNx, p.x), n++;
        XtSetArg(args[n], XtNy, p.y), n++;
    }
    XtSetArg(args[n], XtNwidth, p.width), n++;
    XtSetArg(args[n], XtNheight, p.height), n++;
    Widget shell = XtCreatePopupShell("Qelm", topLevelShellWidgetClass, parent, args, Cardinal(n));
    watch_frame(shell);
    return shell;
}

// What the dialogs keep in sight on a small screen: the Control window's
// menu bar and the image window, where they are about to be placed. Whether
// the screen is small is the screen's own size: the deltas only move the
// windows the user's way.
void plan_dialog_places()
{
    if (no_default_win_pos) return;
    auto landmarks_at = [](int delta_x, int delta_y) {
        window_box control = control_window_box(screen_width, screen_height, delta_x, delta_y, dialog_scroll_room);
        image_shell_place p = image_shell_geometry(screen_width, screen_height, delta_x, delta_y, true);
        return landmarks_of(control, {p.x, p.y, p.width, p.height, false}, control_bar_height, image_side);
    };
    dialog_plan = landmarks_at(win_pos_delta_x, win_pos_delta_y);
    dialog_plan.small = landmarks_at(0, 0).small;
}

// The window manager's close runs the File menu's Exit; the shell itself does nothing.
void set_close_protocol(Widget shell)
{
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom delete_window = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, delete_window, exit_activateCb, nullptr);
}

// Visual, colour depth and bytes per pixel; the colours and the interface
// fonts. 0, or the status the run ends with after saying why.
int choose_visual_and_colours()
{
    if (int status = choose_visual(display)) return status;
    if (debug) trace("bytes_per_pixel=%d\n", bytes_per_pixel);
    if (init_fixed_colors() < 0 || load_fonts(display) < 0) return -1;
    Screen* screen = DefaultScreenOfDisplay(display);
    screen_width = WidthOfScreen(screen);
    screen_height = HeightOfScreen(screen);
    if (verbose) trace("Screen is %d x %d pixels\n", screen_width, screen_height);
    return 0;
}
}  // namespace

int run_window_mode(int argc, char** argv)
{
    XtAppContext app = nullptr;
    app_shell = open_toolkit(&app, &argc, argv);
    if (!app_shell) {
        name_unknown_options(argc, argv);
        report_warning("Error: Can not open display.\n"
                       "  Set DISPLAY (or -display NAME) to the X server to show the windows on,\n"
                       "  convert without a display with -sa (qelm -sa INPUT OUTPUT),\n"
                       "  or start qelm with scripts/run of its source tree, which starts a virtual display.\n");
        return -1;
    }
    display = XtDisplay(app_shell);
    screen_number = DefaultScreen(display);
    register_converters(app);
    disable_drag_and_drop(app_shell);
    scroll_with_wheel(display);
    XSetErrorHandler(ignore_x_error);
    if (std::optional<int> end = parse_options(argc, argv, server_is_msb_first())) return *end;
    read_first_image_ahead();
    struct reader_joined {  // however the set-up ends, the read has ended before
        ~reader_joined() { wait_read_ahead(); }
    } reader_joined_at_end;
    if (int status = choose_visual_and_colours()) return status;
    plan_dialog_places();
    build_dialog_windows(app_shell);
    image_shell = create_image_shell(app_shell);
    XtManageChild(create_image_window(image_shell));
    XtPopup(image_shell, XtGrabNone);
    XtManageChild(controlWindow);
    set_close_protocol(image_shell);
    wait_read_ahead();  // the set-up writes settings the read may write too
    if (int status = init_app()) return status;
    answer_keyboard_map_locally(display, false);
    add_initial_load(app);
    XSetErrorHandler(nullptr);
    XtAppMainLoop(app);
    return 0;
}

namespace {

int start_window_mode(int argc, char** argv)
{
    install_window_hooks();
    return run_window_mode(argc, argv);
}

}  // namespace

// The module's table of entry points (ui/windows_module.h).
extern "C" const windows_entries qelm_windows_entries = {start_window_mode};

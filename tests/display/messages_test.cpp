// Messages, the busy indicator, window raising, cursors and the icon, with
// widgets of the toolkit on the server of $DISPLAY.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <string>

#include "core/messages.h"
#include "core/raw_layout.h"
#include "core/series.h"
#include "display/cursors.h"
#include "display/icon.h"
#include "tests/display/x_support.h"
#include "ui/load/state.h"
#include "ui/support/busy_x.h"

namespace {

// Fixture with a toolkit shell on the test connection. Tests create their widgets under the shell,
// so destroying it in TearDown takes them along.
class XMessages : public xtest::session {
protected:
    Widget shell = nullptr;

    void SetUp() override
    {
        session::SetUp();
        // A skip inside a called function only returns from that function, so it is asked about
        // after both steps; otherwise the shell would be built without a usable display or
        // toolkit.
        if (IsSkipped()) return;
        use_toolkit();
        if (IsSkipped()) return;
        Arg args[4];
        int n = 0;
        // A window whose visual differs from its parent's needs a colormap of that visual, or the
        // server answers BadMatch, so the three are set together.
        XtSetArg(args[n], XtNvisual, visual); n++;
        XtSetArg(args[n], XtNdepth, depth); n++;
        XtSetArg(args[n], XtNcolormap, colormap); n++;
        XtSetArg(args[n], XtNgeometry, "300x200+0+0"); n++;
        shell = XtAppCreateShell("qelm_test", "Qelm", topLevelShellWidgetClass, d, args, n);
    }
    void TearDown() override
    {
        // Either flag keeps set_busy from writing while nonzero, and both are globals: a test that
        // stopped halfway must not leave one set for the next.
        movie_forward = movie_reverse = 0;
        if (shell) XtDestroyWidget(shell);
        if (d) XSync(d, False);
        session::TearDown();
    }
    void pump()
    {
        // The round trip brings in the events caused by requests sent so far. The loop then
        // handles them and ends, instead of blocking, once nothing is pending.
        XSync(d, False);
        while (XtAppPending(xtest::shared_toolkit().app)) XtAppProcessEvent(xtest::shared_toolkit().app, XtIMAll);
    }
    std::string text_of(Widget w)
    {
        // Both calls return a copy that has to be released with XtFree, which accepts null.
        char* t = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
        std::string s = t ? t : "";
        XtFree(t);
        return s;
    }
};

TEST_F(XMessages, LongMessageIsCutInTheMessageAreaOnly)
{
    textwindow = XmCreateText(shell, const_cast<char*>("textwindow"), nullptr, 0);
    XtVaSetValues(textwindow, XmNeditMode, XmMULTI_LINE_EDIT, XmNmaxLength, 100000, nullptr);
    XtManageChild(textwindow);
    std::string long_text(2000, 'x');
    // The marks sit on both sides of the cut: index 1022 is the last character kept in the text
    // widget, 1023 the first one dropped.
    long_text[1022] = 'y';
    long_text[1023] = 'z';
    testing::internal::CaptureStderr();
    print_message("first");
    print_message(long_text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n" + long_text + "\n");
    EXPECT_EQ(text_of(textwindow), "first\n" + long_text.substr(0, 1023) + "\n");

    standalone_mode = 1;
    testing::internal::CaptureStderr();
    print_message("standalone");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(text_of(textwindow).find("standalone"), std::string::npos);
}

TEST_F(XMessages, BusyFieldIsLeftAloneWhileAMoviePlays)
{
    Widget field = XmCreateTextField(shell, const_cast<char*>("qelmworking_text"), nullptr, 0);
    XtManageChild(field);
    movie_forward = 1;
    set_busy(field, 1);
    EXPECT_EQ(text_of(field), "");
    movie_forward = 0;
    movie_reverse = 1;
    set_busy(field, 1);
    EXPECT_EQ(text_of(field), "");
    show_busy(field);  // called directly it still shows
    EXPECT_EQ(text_of(field), "Working...");
    movie_reverse = 0;
    set_busy(field, 0);
    EXPECT_EQ(text_of(field), "");
    set_busy(field, 1);
    EXPECT_EQ(text_of(field), "Working...");
    set_busy(field, 0);
}

// The crosshair over the image area, the clock while busy, the crosshair again after.
TEST_F(XMessages, CursorsFollowTheBusyIndicator)
{
    int event_base, error_base;
    if (!XFixesQueryExtension(d, &event_base, &error_base)) GTEST_SKIP() << "no XFIXES";
    init_fixed_colors();
    for (int small : {0, 1}) {
        SCOPED_TRACE(small ? "-small_cursor" : "32 x 32");
        small_cursor = small;
        image_win = make_window(200, 200);
        create_cursors();
        // XFixesGetCursorImage returns the cursor now displayed, not that of a given window, so
        // the pointer has to stand inside image_win.
        XWarpPointer(d, None, image_win, 0, 0, 0, 0, 100, 100);
        pump();
        XFixesCursorImage* cross = XFixesGetCursorImage(d);
        ASSERT_NE(cross, nullptr);
        EXPECT_EQ(cross->width, small ? 16 : 32);
        EXPECT_EQ(cross->xhot, small ? 7 : 15);
        EXPECT_EQ(cross->yhot, small ? 8 : 16);
        std::vector<unsigned long> cross_pixels(cross->pixels, cross->pixels + cross->width * cross->height);
        show_busy(nullptr);
        pump();
        XFixesCursorImage* busy = XFixesGetCursorImage(d);
        EXPECT_NE(std::vector<unsigned long>(busy->pixels, busy->pixels + busy->width * busy->height), cross_pixels);
        clear_busy(nullptr);
        pump();
        XFixesCursorImage* again = XFixesGetCursorImage(d);
        EXPECT_EQ(std::vector<unsigned long>(again->pixels, again->pixels + again->width * again->height), cross_pixels);
        XFree(cross);
        XFree(busy);
        XFree(again);
        XDestroyWindow(d, image_win);
        image_win = 0;
    }
}

// The server's time now, seen by the watcher's own window.
Time server_time_of(Display* watcher, Window clock)
{
    const Atom stamp = XInternAtom(watcher, "TEST_CLOCK", False);
    // Appending zero bytes leaves the property's contents alone but still raises a PropertyNotify,
    // which carries the server's timestamp.
    XChangeProperty(watcher, clock, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    // Blocks until the notice comes, so clock must have PropertyChangeMask selected beforehand.
    // Other events, such as activation messages, stay in the queue for the test.
    XWindowEvent(watcher, clock, PropertyChangeMask, &e);
    return e.xproperty.time;
}

// Raising a dialog asks the window manager to activate its shell's window,
// also when it is already shown, with the time of the last event handled
// (the click or key that asked), or before any the server's time: never 0,
// which managers take for a fault.
TEST_F(XMessages, ShowWindowSendsTheActivationRequest)
{
    Widget form = XmCreateFormDialog(shell, const_cast<char*>("dialog"), nullptr, 0);
    XtRealizeWidget(shell);
    // A second connection has its own event queue, so the toolkit's event loop can't swallow the
    // messages being watched for.
    Display* watcher = xtest::open_display();
    ASSERT_NE(watcher, nullptr);
    XSelectInput(watcher, RootWindow(watcher, screen_number), SubstructureNotifyMask);
    const Window clock = XCreateSimpleWindow(watcher, RootWindow(watcher, screen_number), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(watcher, clock, PropertyChangeMask);
    // Requests keep their order only within one connection. Without this wait the dialog could be
    // raised before the selection is in force.
    XSync(watcher, False);
    const Time key_time = 4242;
    for (int round = 0; round < 2; round++) {
        if (round == 1) {  // a key handled first: its time is the request's
            XEvent key = {};
            key.xkey.type = KeyPress;
            key.xkey.window = XtWindow(shell);
            key.xkey.root = RootWindow(d, screen_number);
            key.xkey.time = key_time;
            key.xkey.same_screen = True;
            // With an empty event mask the event goes to the client that created the window, here
            // the test itself. Dispatching it in pump makes 4242 the toolkit's last timestamp.
            XSendEvent(d, XtWindow(shell), False, NoEventMask, &key);
            pump();
        }
        // Both are read ahead of show_window: last because handling further events may change it,
        // before as the lower bound for a time taken from the server.
        const Time last = XtLastTimestampProcessed(d), before = server_time_of(watcher, clock);
        show_window(form);
        pump();
        const Time after = server_time_of(watcher, clock);
        XEvent e;
        bool seen = false;
        // Delivery to the other connection may lag, so it is polled up to 200 times with 5 ms
        // between, about a second.
        for (int i = 0; i < 200 && !seen; i++) {
            while (XCheckTypedEvent(watcher, ClientMessage, &e)) {
                if (e.xclient.message_type != XInternAtom(watcher, "_NET_ACTIVE_WINDOW", False)) continue;
                seen = true;
                // XmCreateFormDialog returns the form, while the window to activate belongs to the
                // dialog shell created as its parent.
                EXPECT_EQ(e.xclient.window, XtWindow(XtParent(form)));
                EXPECT_EQ(e.xclient.format, 32);
                EXPECT_EQ(e.xclient.data.l[0], 2);
                const Time sent = Time(e.xclient.data.l[1]);
                if (round == 1) {
                    EXPECT_EQ(sent, key_time);
                } else if (last == CurrentTime) {
                    EXPECT_GE(sent, before);
                    EXPECT_LE(sent, after);
                } else {
                    EXPECT_EQ(sent, last);
                }
            }
            if (!seen) usleep(5000);
        }
        EXPECT_TRUE(seen) << "round " << round;
        EXPECT_TRUE(XtIsManaged(form));
    }
    XDestroyWindow(watcher, clock);
    XCloseDisplay(watcher);
}

// Without a window manager the icon is 64 x 64; a 256 x 128 image shrinks to
// 64 x 32 in its middle, on the colour of the lowest values.
TEST_F(XMessages, IconShowsTheImageCentredOnTheLowestColour)
{
    init_fixed_colors();
    fill_color_table(16);
    image_shell = shell;
    XtRealizeWidget(shell);
    image_gc = XCreateGC(d, XtWindow(shell), 0, nullptr);
    image_nx = 256;
    image_ny = 128;
    ASSERT_EQ(alloc_idata(image_nx * image_ny), 1);
    // The left half holds the lowest value and the right half the highest, which with 16 colours
    // map to entries 0 and 15.
    for (int i = 0; i < image_nx * image_ny; i++) main_image.Idata[i] = i % image_nx < image_nx / 2 ? 0 : 1500;
    contrast_min = 0;
    contrast_max = 1500;
    image_loaded = 1;
    make_icon_pixmap();
    ASSERT_NE(icon_pixmap, 0u);
    Pixmap set = 0;
    XtVaGetValues(shell, XmNiconPixmap, &set, nullptr);
    EXPECT_EQ(set, icon_pixmap);
    unsigned long low = color_table[0].pixel, high = color_table[15].pixel;
    // The shrunk image is 32 high, and (64 - 32) / 2 puts it on rows 16 to 47. Rows 5 and 60 are
    // therefore background, row 40 is picture.
    EXPECT_EQ(pixel_at(icon_pixmap, 60, 5), low);     // above the picture
    EXPECT_EQ(pixel_at(icon_pixmap, 60, 40), high);   // right half of the image
    EXPECT_EQ(pixel_at(icon_pixmap, 3, 40), low);     // left half
    EXPECT_EQ(pixel_at(icon_pixmap, 60, 60), low);    // below the picture
    EXPECT_EQ(icon_ximage->width, 64);
}

}  // namespace

// The Help window built in this process on the server of $DISPLAY: its widget
// tree, every page's text inserted once and opened at its first line, the
// place rule, and choosing and closing pages through the callbacks.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>

#include <string>

#include "core/display_settings.h"
#include "core/window_start.h"
#include "display/state.h"
#include "ui/control/control_window.h"
#include "ui/help/help_texts.h"
#include "ui/help/help_window.h"
#include "ui/help/state.h"

namespace {

// Fixture for tests that build the window in-process. Each test calls build() itself, because some
// have to set placement globals first.
class XHelpWindow : public xtest::toolkit_session {
protected:
    // The window under test, or null while none is built. TearDown destroys whatever is left here,
    // so a test that destroys the window itself must set this back to null.
    Widget board = nullptr;

    void SetUp() override
    {
        toolkit_session::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again here.
        if (IsSkipped()) return;
        label_pixmap_mode = 0;  // the label pictures are the viewer tests' concern
        // A fixed width makes the expected x positions independent of the real screen.
        screen_width = 2400;
    }
    // Runs after skipped tests too, when board is still null. The window goes first, then the help
    // state, then the toolkit session.
    void TearDown() override
    {
        // The board's parent is its dialog shell; destroying that takes the board and its pages
        // along.
        if (board) XtDestroyWidget(XtParent(board));
        reset_help_state();
        toolkit_session::TearDown();
    }
    void build() { board = create_help_window(shell); }

    // Counts the pages' own managed flags, which do not depend on whether the board is shown.
    // Needs build() first, since XtIsManaged must not be given a null widget.
    int managed_pages() const
    {
        int n = 0;
        for (Widget page : help_pages) n += XtIsManaged(page) ? 1 : 0;
        return n;
    }
    // Runs the Help menu's callback for an entry whose userData is data; its standard error.
    std::string choose(long data)
    {
        // The entry is never managed, so it does not appear; it only carries the page number in
        // the pointer-sized userData.
        Widget entry = XtVaCreateWidget("entry", xmPushButtonWidgetClass, shell, XmNuserData,
                                        reinterpret_cast<XtPointer>(data), nullptr);
        testing::internal::CaptureStderr();
        help_activateCb(entry, nullptr, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        XtDestroyWidget(entry);
        return err;
    }
};

TEST_F(XHelpWindow, TreeOfThirteenPagesEachWithItsTextFromTheTop)
{
    build();
    ASSERT_EQ(board, qelm_helpDialog);
    EXPECT_STREQ(XtName(board), "qelm_helpDialog");
    EXPECT_TRUE(XtIsSubclass(board, xmBulletinBoardWidgetClass));
    EXPECT_FALSE(XtIsManaged(board));
    Widget shell_widget = XtParent(board);
    EXPECT_STREQ(XtName(shell_widget), "qelmHelp");
    EXPECT_TRUE(XtIsSubclass(shell_widget, xmDialogShellWidgetClass));
    char* title = nullptr;
    XtVaGetValues(shell_widget, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Qelm Help");
    Dimension w = 0, h = 0;
    XtVaGetValues(board, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, 1542);
    EXPECT_EQ(h, 1404);

    // In page number order, the same index that choose() passes. Page 0 gives "qelm_Help_Window"
    // and its text "qelm_Help_Window_Text".
    const char* names[help_page_count] = {"qelm", "control", "magnify", "line", "load", "save", "histogram",
                                          "image_header", "predictions", "statistics", "settings", "properties",
                                          "background"};
    for (int page = 0; page < help_page_count; page++) {
        Widget window = help_pages[page], text = help_page_texts[page];
        std::string name = std::string(names[page]) + "_Help_Window";
        ASSERT_NE(window, nullptr) << page;
        EXPECT_EQ(XtName(window), name);
        EXPECT_TRUE(XmIsScrolledWindow(window));
        EXPECT_EQ(XtParent(window), board);
        EXPECT_FALSE(XtIsManaged(window)) << name;
        ASSERT_NE(text, nullptr) << page;
        EXPECT_EQ(XtName(text), name + "_Text");
        EXPECT_EQ(XtParent(text), window);
        EXPECT_TRUE(XtIsManaged(text));
        // XmTextGetString returns a copy that the caller must free.
        char* inserted = XmTextGetString(text);
        EXPECT_EQ(std::string(inserted), std::string(help_texts[page]) + "\n") << name;
        XtFree(inserted);
        EXPECT_EQ(XmTextGetTopCharacter(text), 0) << name;
        // Both start at the opposite of the expected value, so a query that sets nothing fails the
        // test.
        Boolean editable = True, wrap = False;
        XtVaGetValues(text, XmNeditable, &editable, XmNwordWrap, &wrap, nullptr);
        EXPECT_FALSE(editable);
        EXPECT_TRUE(wrap);
    }
    Widget close = XtNameToWidget(board, "pushButton157");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(XtIsManaged(close));
    XmString label = nullptr;
    XtVaGetValues(close, XmNlabelString, &label, nullptr);
    std::vector<std::string> parts = xtest::components(label);
    // Other components may precede the text, so just the last one is compared; the empty check
    // keeps back() off an empty vector.
    EXPECT_EQ(parts.empty() ? "" : parts.back(), "Close");
    XmStringFree(label);
}

// Each page's text makes its vertical scroll bar in the page's window; it gets
// the interface's tripled scroll-bar look, as in every other window.
TEST_F(XHelpWindow, EveryPageHasTheStyledScrollBar)
{
    build();
    for (int page = 0; page < help_page_count; page++) {
        // This list belongs to the widget and must not be freed.
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(help_pages[page], XmNchildren, &children, XmNnumChildren, &count, nullptr);
        int bars = 0;
        for (Cardinal i = 0; i < count; i++) {
            if (!XmIsScrollBar(children[i])) continue;
            bars++;
            // The variable types must match the resources' sizes, because XtVaGetValues writes
            // through untyped pointers.
            Dimension width = 0, shadow = 0;
            unsigned char orientation = 0;
            XtVaGetValues(children[i], XmNwidth, &width, XmNshadowThickness, &shadow, XmNorientation, &orientation,
                          nullptr);
            EXPECT_EQ(orientation, XmVERTICAL) << page;
            EXPECT_EQ(width, 51) << page;
            EXPECT_EQ(shadow, 6) << page;
        }
        EXPECT_EQ(bars, 1) << page;
    }
}

TEST_F(XHelpWindow, PlacedByTheScreenWidthAndTheDeltas)
{
    // The expected places are multiples of three: a delta of -31 moves x from 483 to 450, not 452,
    // and a delta of 2 leaves y at 867.
    const struct {
        int no_default, dx, dy, x, y;  // where the shown window's shell lies
    } cases[] = {
        {0, 0, 0, 483, 867},    {0, 30, 0, 513, 867},    {0, -31, 2, 450, 867},
        {0, 0, -600, 483, 267}, {1, 30, 30, 2208, 363},  // the shell's own place
    };
    for (const auto& c : cases) {
        no_default_win_pos = c.no_default;
        win_pos_delta_x = c.dx;
        win_pos_delta_y = c.dy;
        build();
        XtManageChild(board);
        Widget top = XtParent(board);
        // Mapping is asynchronous, so the position is read once the shell is viewable.
        ASSERT_TRUE(pump([&] { return XtWindow(top) && viewable(XtWindow(top)); }));
        Window child;
        int x = -1, y = -1;
        // Translating the shell's origin to the root gives its screen position even if a window
        // manager has reparented it.
        XTranslateCoordinates(d, XtWindow(top), DefaultRootWindow(d), 0, 0, &x, &y, &child);
        EXPECT_EQ(x, c.x) << c.dx << " " << c.dy << " " << c.no_default;
        EXPECT_EQ(y, c.y) << c.dx << " " << c.dy << " " << c.no_default;
        // Each case builds a fresh window; clearing board keeps TearDown from destroying this one
        // twice.
        XtDestroyWidget(XtParent(board));
        board = nullptr;
    }
    // These globals outlive the fixture, so they are put back for later tests.
    no_default_win_pos = win_pos_delta_x = win_pos_delta_y = 0;
}

TEST_F(XHelpWindow, ChoosingShowsOnePageAndABadNumberNone)
{
    build();
    // The cases run in sequence on one window: 5 is chosen twice to cover a repeat, 13 is one past
    // the last page, and the final 1 shows that a good choice still works after bad ones.
    const struct {
        long data;
        int page;  // the one managed page, -1 for none
        const char* err;
    } cases[] = {
        {0, 0, ""}, {5, 5, ""}, {5, 5, ""}, {12, 12, ""}, {13, -1, "Bad user data.\n"}, {-1, -1, "Bad user data.\n"},
        {1, 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose(c.data), c.err) << c.data;
        // Even a bad number leaves the board shown, just with no page in it.
        EXPECT_TRUE(XtIsManaged(board)) << c.data;
        EXPECT_EQ(managed_pages(), c.page < 0 ? 0 : 1) << c.data;
        if (c.page >= 0) {
            EXPECT_TRUE(XtIsManaged(help_pages[c.page])) << c.data;
        }
    }
    // Close hides the board and leaves the last page managed; again it changes nothing.
    for (int twice = 0; twice < 2; twice++) {
        help_close_activateCb(nullptr, nullptr, nullptr);
        EXPECT_FALSE(XtIsManaged(board));
        // The last case above chose page 1, so that page is expected to stay managed while the
        // board is hidden.
        EXPECT_TRUE(XtIsManaged(help_pages[help_control_page]));
    }
}

}  // namespace

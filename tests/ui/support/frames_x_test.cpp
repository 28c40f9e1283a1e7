// A manager that announces its frames by _NET_FRAME_EXTENTS: the property on
// a program's window is taken when the next dialog is placed, and keeps that
// dialog whole on the screen with its frame; a property no frame could have is
// not taken.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Xatom.h>
#include <Xm/BulletinB.h>

#include "tests/ui/support/toolkit_shell.h"
#include "ui/support/frames.h"
#include "ui/support/state.h"
#include "ui/support/widget_args.h"

namespace {

class XFrameExtents : public xtest::toolkit_session {
protected:
    Widget dialog_shell = nullptr;

    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped()) return;
        plain_dialog_options();
        screen_height = 1080;
        reset_support_state();
    }
    void TearDown() override
    {
        if (dialog_shell) XtDestroyWidget(dialog_shell);
        reset_support_state();
        toolkit_session::TearDown();
    }

    // The Line window's board on 1920 x 1080 as its builder leaves it: asked
    // for at 693, 627, its bottom on the screen's last row, not yet shown.
    Widget make_line_board()
    {
        if (dialog_shell) XtDestroyWidget(dialog_shell);
        dialog_shell = create_dialog_shell(shell, "qelmFrames", "Qelm Frames", 693, 627, 1203, 453);
        widget_args a;
        begin_args(a, dialog_shell);
        put_geometry(a, 693, 627, 1203, 453);
        Widget board = make_widget(XmCreateBulletinBoard, dialog_shell, "board", a, false);
        XtRealizeWidget(dialog_shell);
        return board;
    }
    // The manager sets the property on the shell's window; its event is taken.
    void announce(const long (&sides)[4], int count = 4)
    {
        Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
        XChangeProperty(d, XtWindow(dialog_shell), extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(sides), count);
        pump([] { return true; });  // one round: the server's events up to now are dispatched
    }
};

TEST_F(XFrameExtents, TheAnnouncedFrameKeepsTheNextDialogWholeOnTheScreen)
{
    Widget board = make_line_board();
    place_before_showing(board);
    EXPECT_EQ(board->core.y, 627) << "no frame known: the window alone fits";

    const struct {
        const char* what;
        long sides[4];
        int count;
    } faulty[] = {
        {"a side wider than any frame", {2, 2, 9999, 2}, 4},
        {"a negative side", {2, -2, 27, 2}, 4},
        {"three sides", {2, 2, 27, 2}, 3},
    };
    for (const auto& f : faulty) {
        board = make_line_board();
        announce(f.sides, f.count);
        place_before_showing(board);
        EXPECT_EQ(board->core.y, 627) << f.what;
        EXPECT_FALSE(wm_frame_exact) << f.what;
    }

    board = make_line_board();
    announce({2, 2, 27, 2});  // twm's border and title bar
    place_before_showing(board);
    EXPECT_TRUE(wm_frame_exact);
    EXPECT_EQ(wm_frame.top, 27);
    EXPECT_EQ(board->core.x, 693);
    EXPECT_EQ(board->core.y, 1080 - 453 - 27 - 2) << "the frame's bottom on the screen's last row";
}

}  // namespace

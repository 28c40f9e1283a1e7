// Which windows take the busy cursor: those whose builders registered them,
// a main window whenever it exists, a dialog only while it is open.
#include <gtest/gtest.h>

#include <X11/extensions/Xfixes.h>
#include <Xm/BulletinB.h>

#include <vector>

#include "display/colors_x.h"
#include "display/cursors.h"
#include "display/xstate.h"
#include "tests/ui/support/toolkit_shell.h"
#include "ui/support/busy_x.h"
#include "ui/support/widget_args.h"

namespace {

Widget registered_top = nullptr;  // the variable a window's builder registers

enum class registration { none, main_window, dialog, dialog_twice, forgotten };

class XBusyRegistration : public xtest::toolkit_session {
protected:
    Widget dialog_shell = nullptr;

    void SetUp() override
    {
        toolkit_session::SetUp();
        if (IsSkipped()) return;
        int event_base, error_base;
        if (!XFixesQueryExtension(d, &event_base, &error_base)) GTEST_SKIP() << "no XFIXES";
        init_fixed_colors();
        create_cursors();
    }
    void TearDown() override
    {
        forget_busy_windows();
        registered_top = nullptr;
        if (dialog_shell) XtDestroyWidget(dialog_shell);
        dialog_shell = nullptr;
        toolkit_session::TearDown();
    }

    // A 300 x 200 board in a dialog shell at 600, 600, realized; the board is
    // managed (open) or only realized (closed, but with a window).
    Widget make_board(bool open)
    {
        if (dialog_shell) XtDestroyWidget(dialog_shell);
        dialog_shell = create_dialog_shell(shell, "qelmBusy", "Qelm Busy", 600, 600, 300, 200);
        widget_args a;
        begin_args(a, dialog_shell);
        put_geometry(a, 0, 0, 300, 200);
        Widget board = make_widget(XmCreateBulletinBoard, dialog_shell, "board", a, open);
        XtRealizeWidget(dialog_shell);
        XtRealizeWidget(board);
        return board;
    }
    void register_as(registration how)
    {
        switch (how) {
        case registration::none: break;
        case registration::main_window: register_busy_window(&registered_top); break;
        case registration::dialog: register_busy_dialog(&registered_top); break;
        case registration::dialog_twice:
            register_busy_dialog(&registered_top);
            register_busy_dialog(&registered_top);
            break;
        case registration::forgotten:
            register_busy_dialog(&registered_top);
            register_busy_window(&registered_top);
            forget_busy_windows();
            break;
        }
    }
    // The cursor's picture with the pointer over the middle of w, once w shows.
    std::vector<unsigned long> cursor_over(Widget w)
    {
        XRaiseWindow(d, XtWindow(XtParent(w)));
        EXPECT_TRUE(pump([&] { return viewable(XtWindow(w)); }));
        XWarpPointer(d, None, XtWindow(w), 0, 0, 0, 0, 150, 100);
        pump([] { return true; });
        XFixesCursorImage* c = XFixesGetCursorImage(d);
        if (!c) return {};
        std::vector<unsigned long> pixels(c->pixels, c->pixels + c->width * c->height);
        XFree(c);
        return pixels;
    }
};

TEST_F(XBusyRegistration, OnlyRegisteredWindowsShowItAndDialogsOnlyWhileOpen)
{
    const struct {
        registration how;
        bool open;  // the board managed when the indicator comes on
        bool busy;  // the busy cursor over the board once it shows
        const char* what;
    } cases[] = {
        {registration::dialog, true, true, "open dialog"},
        {registration::dialog_twice, true, true, "dialog registered twice"},
        {registration::main_window, true, true, "main window"},
        {registration::none, true, false, "not registered"},
        {registration::forgotten, true, false, "registrations forgotten"},
        {registration::dialog, false, false, "closed dialog"},
        {registration::main_window, false, true, "main window not managed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registered_top = make_board(c.open);
        register_as(c.how);
        show_busy(nullptr);
        XtManageChild(registered_top);
        std::vector<unsigned long> during = cursor_over(registered_top);
        clear_busy(nullptr);
        std::vector<unsigned long> after = cursor_over(registered_top);
        ASSERT_FALSE(during.empty());
        EXPECT_EQ(during != after, c.busy);
        // Cleared, the board's cursor is the one an unregistered board has.
        forget_busy_windows();
        registered_top = make_board(true);
        EXPECT_EQ(cursor_over(registered_top), after);
        registered_top = nullptr;
    }
}

}  // namespace

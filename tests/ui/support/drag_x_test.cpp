// Drag and drop switched off on the display of $DISPLAY.
#include "tests/ui/support/toolkit_shell.h"

#include <Xm/Display.h>
#include <Xm/DragDrop.h>
#include <Xm/TextF.h>

#include "ui/support/drag.h"

namespace {

class XDrag : public xtest::toolkit_session {};

TEST_F(XDrag, ProtocolsOffAndNoDragStarts)
{
    disable_drag_and_drop(shell);
    disable_drag_and_drop(shell);  // a second call changes nothing
    Widget xm_display = XmGetXmDisplay(XtDisplay(shell));
    unsigned char initiator = 99, receiver = 99;
    XtVaGetValues(xm_display, XmNdragInitiatorProtocolStyle, &initiator, XmNdragReceiverProtocolStyle, &receiver,
                  nullptr);
    EXPECT_EQ(initiator, XmDRAG_NONE);
    EXPECT_EQ(receiver, XmDRAG_NONE);
    EXPECT_EQ(XtHasCallbacks(xm_display, XmNdragStartCallback), XtCallbackHasSome);

    // A drag from a text field, as its Button 2 press would start it; its
    // shell has windows but is never mapped, so it covers no other test's window.
    Arg unmapped[1];
    XtSetArg(unmapped[0], XtNmappedWhenManaged, False);
    Widget source_shell = XtAppCreateShell("drag_test", "Qelm", topLevelShellWidgetClass, XtDisplay(shell),
                                           unmapped, 1);
    Widget field = XmCreateTextField(source_shell, const_cast<char*>("drag_source"), nullptr, 0);
    XtManageChild(field);
    XtRealizeWidget(source_shell);
    XEvent press = {};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = XtDisplay(shell);
    press.xbutton.window = XtWindow(field);
    press.xbutton.button = Button2;
    press.xbutton.time = CurrentTime;
    EXPECT_EQ(XmDragStart(field, &press, nullptr, 0), nullptr);
    XtDestroyWidget(source_shell);
    disable_drag_and_drop(nullptr);
}

}  // namespace

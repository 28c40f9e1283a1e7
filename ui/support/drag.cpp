#include "ui/support/drag.h"

#include <Xm/Display.h>
#include <Xm/Xm.h>

namespace {

// Refuses a drag about to start (text, list, label and scale drags all pass here).
void refuse_drag_start(Widget, XtPointer, XtPointer call_data)
{
    if (call_data) static_cast<XmDragStartCallbackStruct*>(call_data)->doit = False;
}

}  // namespace

void disable_drag_and_drop(Widget app_shell)
{
    if (!app_shell) return;
    Widget xm_display = XmGetXmDisplay(XtDisplay(app_shell));
    if (!xm_display) return;
    XtVaSetValues(xm_display, XmNdragInitiatorProtocolStyle, XmDRAG_NONE, XmNdragReceiverProtocolStyle,
                  XmDRAG_NONE, nullptr);
    XtRemoveCallback(xm_display, XmNdragStartCallback, refuse_drag_start, nullptr);
    XtAddCallback(xm_display, XmNdragStartCallback, refuse_drag_start, nullptr);
}

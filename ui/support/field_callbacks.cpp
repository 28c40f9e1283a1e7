/*
 * Filters typing in numeric fields and moves the focus on at Return.
 */
#include "ui/support/field_callbacks.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include "ui/support/numeric_input.h"

void numeric_modifyVerifyCb(Widget w, XtPointer, XtPointer call)
{
    auto* verify = static_cast<XmTextVerifyCallbackStruct*>(call);
    // Only one-character insertions are checked; deletions (length 0) and longer insertions go
    // through unchanged.
    if (!verify || !verify->text || verify->text->length != 1) return;
    char* current = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
    if (!numeric_insert_accepted(current, verify->text->ptr, verify->text->length, long(verify->startPos)))
        verify->doit = False;
    // The toolkit returned a copy, freed here.
    XtFree(current);
}

void next_tab_activateCb(Widget w, XtPointer, XtPointer) { XmProcessTraversal(w, XmTRAVERSE_NEXT_TAB_GROUP); }

// Callbacks the dialog windows' text fields share.
#pragma once
#include <X11/Intrinsic.h>

// Modify-verify callback of the numeric text fields: refuses a typed
// character that cannot belong to a number (numeric_insert_accepted).
void numeric_modifyVerifyCb(Widget w, XtPointer client, XtPointer call);

// Activate callback of text fields whose Return moves on to the next tab group.
void next_tab_activateCb(Widget w, XtPointer client, XtPointer call);

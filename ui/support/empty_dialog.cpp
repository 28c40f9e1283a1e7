/*
 * Builds a 600 by 150 form dialog and titles its parent shell, since the title belongs there.
 */
#include "ui/support/empty_dialog.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include "ui/support/resources.h"

Widget make_empty_dialog(Widget parent, const char* name, const char* title)
{
    // Three of the eight slots are filled here, leaving add_visual_args at most five.
    Arg args[8];
    int n = 0;
    add_visual_args(&n, args);
    XtSetArg(args[n], XmNautoUnmanage, False), n++;
    XtSetArg(args[n], XmNwidth, 600), n++;
    XtSetArg(args[n], XmNheight, 150), n++;
    Widget form = XmCreateFormDialog(parent, const_cast<char*>(name), args, Cardinal(n));
    XtVaSetValues(XtParent(form), XmNtitle, title, nullptr);
    return form;
}

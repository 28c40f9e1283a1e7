/*
 * Checks the press against the menu's own button, then positions the menu before managing it, so
 * that it appears where the pointer is.
 */
#include "ui/support/popup_menu.h"

#include <Xm/RowColumn.h>

void popup_menu_handler(Widget, XtPointer client, XEvent* event, Boolean*)
{
    Widget menu = static_cast<Widget>(client);
    if (!menu || !event || event->type != ButtonPress) return;
    unsigned int button = 0;
    XtVaGetValues(menu, XmNwhichButton, &button, nullptr);
    if (event->xbutton.button != button) return;
    XmMenuPosition(menu, &event->xbutton);
    XtManageChild(menu);
}

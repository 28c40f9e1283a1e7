// Popup menus posted from drawing areas and lists.
#pragma once
#include <X11/Intrinsic.h>

// ButtonPress handler whose client data is a popup menu: posts the menu at
// the pointer when the button is the menu's whichButton; other buttons do nothing.
void popup_menu_handler(Widget w, XtPointer menu, XEvent* event, Boolean* go_on);

// Drag and drop is not used: it is switched off for the whole display, so no
// drag starts from any widget and drags of other clients have no effect here.
#pragma once
#include <X11/Intrinsic.h>

// Sets the display object's drag protocols (initiator and receiver) to none
// and refuses every drag start. Called right after toolkit initialisation,
// before the windows are built.
void disable_drag_and_drop(Widget app_shell);

// Drag and drop is not used: it is switched off for the whole display, so no
// drag starts from any widget and drags of other clients have no effect here.
#pragma once
#include <X11/Intrinsic.h>

// Sets the display object's drag protocols (initiator and receiver) to none,
// refuses every drag start and, when no drop site exists yet, makes the
// display's drop-site manager one that registers none. Called right after toolkit initialisation,
// before the windows are built.
void disable_drag_and_drop(Widget app_shell);

// The busy indicator and window raising, X side.
#pragma once
#include <X11/Intrinsic.h>

// The windows that show the busy cursor: each window's builder registers the
// variable that holds its top widget, read at every show and clear, so a
// window not built yet (null) or rebuilt is handled. Registering again
// changes nothing.
// A main window (the Control window): the cursor whenever it is realized.
void register_busy_window(Widget* top);
// A dialog: the cursor while its top widget is managed (the dialog is open).
void register_busy_dialog(Widget* top);
// Forgets every registration (for tests that register windows of their own).
void forget_busy_windows();

// Shows (on 1) or clears (on 0) the busy indicator on field; does nothing
// while a movie plays. Not nested: the first "off" clears it.
void set_busy(Widget field, int on);

// "Working..." in field and the busy cursor on the image and Magnify areas,
// the registered main windows and every open registered dialog; then the
// display is flushed.
void show_busy(Widget field);

// Empties field, puts the crosshair back on the image and Magnify areas and
// undefines the cursor of the registered main windows and open dialogs.
void clear_busy(Widget field);

// Manages widget when needed, maps and raises its parent shell's window and
// asks the window manager to activate it.
void show_window(Widget widget);

// Hides widget's window: unmanages a dialog's top widget, withdraws a
// top-level shell's window.
void hide_window(Widget widget);

// The nearest shell at or above w; null when there is none.
Widget find_shell(Widget w);

// Sends the window manager's _NET_ACTIVE_WINDOW request for window (source: a
// pager), with the time of the last event handled, or the server's time.
void send_net_active_window(Display* d, Window window);

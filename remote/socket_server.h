// The TCP server through which data-collection software drives the viewer.
#pragma once
#include <X11/Intrinsic.h>

// Starts listening on port once and hands client lines to the main loop of widget's application.
void init_display_socket(int port, Widget widget);

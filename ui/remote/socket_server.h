// The TCP server through which data-collection software drives the viewer:
// one client at a time, its bytes cut into commands that run on the main loop.
#pragma once
#include <X11/Intrinsic.h>

// Starts listening on port once (on the "-socket_address" interface) and
// watches the socket on the main loop of widget's application.
void init_display_socket(int port, Widget widget);

// A listening IPv4 stream socket on the address and port, non-blocking; -1 after a message.
int api_socket(int port);

// A newly accepted, non-blocking connection, or -1 when none is pending (or
// accepting had to pause or stop).
int check_for_connection(int listening);

// The input procedure of the listening and the client socket.
void socket_input_func(XtPointer client, int* source, XtInputId* id);

// One read of the client into the buffer; the commands it completes wait
// for the main loop to run them. 0 while the connection goes on, -1 when it
// has ended (the unterminated rest then ran as the last command).
int read_socket(int descriptor);

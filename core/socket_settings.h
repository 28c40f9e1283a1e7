// The socket server: whether it runs and where it listens. Set by the option
// parser; the port is settled by the application set-up.
#pragma once

extern int socket_flag;          // "-socket": run the socket server
extern int socket_port;          // "-socket" port; -1 = none named (then QELM_DISPLAY_PORT or 8100)
extern char socket_address[64];  // "-socket_address": interface the socket listens on (numeric IPv4); loopback by default

// Writes the start values of every variable above.
void reset_socket_settings();

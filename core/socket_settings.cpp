/*
 * Holds the socket server's settings; reset_socket_settings writes back the values captured at
 * start-up.
 */
#include "core/socket_settings.h"

#include "core/start_values.h"

int socket_flag = 0;
int socket_port = -1;
char socket_address[64] = "127.0.0.1";

namespace {
const start_snapshot starts(socket_flag, socket_port, socket_address);
}  // namespace

void reset_socket_settings()
{
    starts.restore();
}

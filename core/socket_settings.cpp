#include "core/socket_settings.h"

#include <cstdio>

int socket_flag = 0;
int socket_port = -1;
char socket_address[64] = "127.0.0.1";

void reset_socket_settings()
{
    socket_flag = 0;
    socket_port = -1;
    std::snprintf(socket_address, sizeof socket_address, "%s", "127.0.0.1");
}

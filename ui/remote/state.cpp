/*
 * Defines the socket server's variables and records their start values in a snapshot, from which
 * reset_socket_server_state restores them.
 */
#include "ui/remote/state.h"

#include "core/start_values.h"

int listen_fd = -1;
int client_fd = -1;
unsigned long listen_input_id = 0;
unsigned long client_input_id = 0;
unsigned long accept_pause_id = 0;
unsigned long command_work_id = 0;
bool command_running = false;
bool listen_remote = false;
char socket_buffer[socket_held_size + 1];
int socket_buffer_len = 0;
bool client_read_failed = false;

namespace {
// A variable added above must be listed here too, or it keeps its value across a reset.
const start_snapshot starts(listen_fd, client_fd, listen_input_id, client_input_id, accept_pause_id, command_work_id,
                            command_running, listen_remote, zero_start(socket_buffer), socket_buffer_len,
                            client_read_failed);
}  // namespace

void reset_socket_server_state()
{
    starts.restore();
}

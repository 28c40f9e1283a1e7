#include "ui/remote/state.h"

int listen_fd = -1;
int client_fd = -1;
unsigned long listen_input_id = 0;
unsigned long client_input_id = 0;
unsigned long accept_pause_id = 0;
bool listen_remote = false;
char socket_buffer[socket_buffer_size + 1];
int socket_buffer_len = 0;

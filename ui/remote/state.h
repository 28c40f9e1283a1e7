// State of the socket server: its descriptors, their main-loop
// registrations and the input buffer not yet cut into commands.
#pragma once

constexpr int socket_buffer_size = 10240;  // bytes of received text held before a command must end
// Bytes of received text the buffer holds at most: before a run of waiting
// loads is collapsed, everything the client has sent is taken in, up to this.
constexpr int socket_held_size = 1 << 20;

extern int listen_fd;                 // listening socket; -1 until created (or when the server stopped)
extern int client_fd;                 // connected client; -1 when none
extern unsigned long listen_input_id; // main-loop registration of listen_fd; 0 while unwatched
extern unsigned long client_input_id; // main-loop registration of client_fd; 0 when none
extern unsigned long accept_pause_id; // timer that resumes accepting after EMFILE/ENOBUFS; 0 when none
extern unsigned long command_work_id; // work procedure running the waiting commands; 0 when none waits
extern bool command_running;          // a socket command is running (none may start inside it)
extern bool listen_remote;            // the server accepts other machines: each client's address is printed
extern char socket_buffer[socket_held_size + 1];  // text not yet cut into commands, zero-terminated
extern int socket_buffer_len;         // bytes held in socket_buffer, 0..socket_held_size
extern bool client_read_failed;       // a read taken in ahead failed: the connection ends once the commands ran

// Writes the start values of the server's state above. Open descriptors and
// main-loop registrations are only forgotten: stopping the server is its own
// routine's work.
void reset_socket_server_state();

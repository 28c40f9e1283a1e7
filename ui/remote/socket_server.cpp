#include "ui/remote/socket_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/run_modes.h"
#include "core/socket_settings.h"
#include "display/xstate.h"
#include "remote/framer.h"
#include "remote/parse.h"
#include "remote/port.h"
#include "ui/remote/commands.h"
#include "ui/remote/state.h"

namespace {

constexpr unsigned long accept_pause_ms = 1000;  // rest after running out of descriptors or buffers
// Commands run back to back for at most this long (and at least one) before
// the window is served again: short commands go in batches, a load alone.
constexpr std::chrono::milliseconds command_slice(20);

XtAppContext socket_context() { return XtWidgetToApplicationContext(imageWindow); }

frame_buffer server_buffer() { return frame_buffer{socket_buffer, &socket_buffer_len, socket_held_size}; }

void set_option(int fd, int level, int name, const char* label, bool* ok)
{
    int on = 1;
    if (setsockopt(fd, level, name, &on, sizeof on) == 0) return;
    int error = errno;
    report_warning("api_socket: cannot set %s socket option.\n", label);
    report_warning("api_socket: setting %s: %s\n", label, std::strerror(error));
    *ok = false;
}

// The longest listening queue the system allows (its setting, else the
// header's): clients that connect while one is served wait there, in order,
// instead of having their connection dropped and retried seconds later.
int listen_backlog()
{
    int most = SOMAXCONN;
    if (FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
        int value = 0;
        if (std::fscanf(f, "%d", &value) == 1 && value > 0) most = value;
        std::fclose(f);
    }
    return most;
}

bool set_nonblocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    return flags != -1 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Has the main loop call socket_input_func while fd is readable; id keeps the registration.
void watch(int fd, unsigned long& id)
{
    if (fd != -1 && !id) id = XtAppAddInput(socket_context(), fd, XtPointer(XtInputReadMask), socket_input_func, nullptr);
}

void unwatch(unsigned long& id)
{
    if (id) XtRemoveInput(id);
    id = 0;
}

void watch_listening() { watch(listen_fd, listen_input_id); }
void unwatch_listening() { unwatch(listen_input_id); }

// The server stops for good; the viewer runs on.
void stop_server()
{
    unwatch_listening();
    if (listen_fd != -1) close(listen_fd);
    listen_fd = -1;
    report_warning("qelm: the socket server has stopped.\n");
}

void resume_accepting(XtPointer, XtIntervalId*)
{
    accept_pause_id = 0;
    if (client_fd == -1) watch_listening();
}

void pause_accepting()
{
    unwatch_listening();
    if (!accept_pause_id) accept_pause_id = XtAppAddTimeOut(socket_context(), accept_pause_ms, resume_accepting, nullptr);
}

void say_client(const sockaddr_in& peer)
{
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    report_warning("qelm: display client connected from %s port %d\n", text, int(ntohs(peer.sin_port)));
}

void watch_client() { watch(client_fd, client_input_id); }
void unwatch_client() { unwatch(client_input_id); }

void say_skipped_loads(int skipped)
{
    report_message("Skipped %d queued load_image command%s: only the newest loads.", skipped, skipped == 1 ? "" : "s");
}

// Room for one read: the buffer's free space, but never so much that the
// unterminated rest grows past the longest command.
int read_room(frame_buffer buffer, int most)
{
    const int room = std::min(socket_held_size - socket_buffer_len, socket_buffer_size - unterminated_bytes(buffer));
    return std::max(0, std::min(room, most));
}

// One read of the client, traced with "-debug".
ssize_t read_client(int descriptor, char* bytes, int room, int& error)
{
    ssize_t got = room > 0 ? read(descriptor, bytes, size_t(room)) : 0;
    error = errno;
    if (debug) trace("read %d bytes from socket\n", int(got));
    return got;
}

// Takes in everything the client has sent so far (until a read would wait),
// up to the buffer's capacity, so that a run of waiting loads is collapsed
// over all the loads already sent. The end of input is left for the next
// read of the client; a failed read ends the connection once the commands
// that arrived whole have run.
void take_in_waiting_bytes()
{
    frame_buffer buffer = server_buffer();
    char bytes[socket_buffer_size];
    while (client_fd != -1 && !client_read_failed) {
        const int room = read_room(buffer, int(sizeof bytes));
        if (room == 0) return;
        int error = 0;
        const ssize_t got = read_client(client_fd, bytes, room, error);
        if (got > 0) {
            append_bytes(buffer, bytes, int(got));
            continue;
        }
        if (got < 0 && error == EINTR) continue;
        if (got < 0 && error != EAGAIN && error != EWOULDBLOCK) client_read_failed = true;
        return;
    }
}

// The command to run behind the first ran bytes (commands run but not yet
// removed). Before a waiting load is run or given way, ran is removed and
// what the client has sent is taken in: the newest of the loads that wait
// behind one another runs.
bool next_command(frame_buffer buffer, int& ran, waiting_command& next)
{
    if (!next_waiting_command_from(buffer, ran, nullptr, next)) return false;
    if (!replaced_by_next_load(next.text.c_str())) return true;
    drop_front(buffer, ran);
    ran = 0;
    take_in_waiting_bytes();
    return next_waiting_command_from(buffer, 0, replaced_by_next_load, next);
}

// Runs the waiting commands for one slice of the main loop's idle time; done
// (true) once none waits, and the client is read again. Between slices the
// toolkit serves every X event that came meanwhile. The commands that ran
// leave the buffer together at the end of the slice: removing each from the
// front of a long buffer would move the rest once a command.
Boolean run_waiting_commands(XtPointer)
{
    if (command_running) return False;  // a command never runs inside another
    const auto start = std::chrono::steady_clock::now();
    frame_buffer buffer = server_buffer();
    int ran = 0;
    waiting_command next;
    while (next_command(buffer, ran, next)) {
        command_running = true;
        if (next.skipped) say_skipped_loads(next.skipped);
        parse_input(next.text.c_str());
        command_running = false;
        ran = next.end;
        if (std::chrono::steady_clock::now() - start >= command_slice) {
            drop_front(buffer, ran);
            return False;
        }
    }
    drop_front(buffer, next.end);  // the commands run and the blank pieces behind them
    command_work_id = 0;
    watch_client();
    return True;
}

// Complete commands wait: the socket is not read again until they have run,
// one slice per idle pass of the main loop.
void start_waiting_commands()
{
    waiting_command next;
    if (command_work_id || !next_waiting_command(server_buffer(), nullptr, next)) return;
    unwatch_client();
    command_work_id = XtAppAddWorkProc(socket_context(), run_waiting_commands, nullptr);
}

void disconnect_client()
{
    close(client_fd);
    client_fd = -1;
    report_warning("qelm: display client disconnected.\n");
    unwatch_client();
    // What one client left unsaid never begins the next client's command.
    socket_buffer_len = 0;
    socket_buffer[0] = '\0';
    client_read_failed = false;
    if (!accept_pause_id) watch_listening();
}

void accept_client()
{
    int fd = check_for_connection(listen_fd);
    if (fd == -1) return;
    client_fd = fd;
    watch_client();
    // Further clients wait in the listening queue until this one has gone.
    unwatch_listening();
}

}  // namespace

int api_socket(int port)
{
    uint32_t address = 0;
    if (!parse_socket_address(socket_address, &address)) {
        report_warning("api_socket: \"%s\" is not a numeric IPv4 address\n", socket_address);
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd == -1) {
        report_warning("api_socket: cannot create socket\n");
        return -1;
    }
    bool ok = true;
    set_option(fd, SOL_SOCKET, SO_KEEPALIVE, "SO_KEEPALIVE", &ok);
    if (ok) set_option(fd, SOL_SOCKET, SO_REUSEADDR, "SO_REUSEADDR", &ok);
    int on = 1;
    if (ok && setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        report_warning("WARNING: cannot set TCP_NODELAY on socket\n");
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = address;
    where.sin_port = htons(uint16_t(port));
    if (ok && bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
        report_warning("api_socket: cannot bind socket\n");
        ok = false;
    }
    if (ok && (listen(fd, listen_backlog()) != 0 || !set_nonblocking(fd))) {
        report_warning("api_socket: cannot listen on socket: %s\n", std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        close(fd);
        return -1;
    }
    listen_remote = !is_loopback_address(address);
    return fd;
}

void init_display_socket(int port, Widget)
{
    if (listen_fd != -1) return;
    if (!valid_socket_port(port)) {
        report_warning("qelm: socket port %d lies outside 0 to 65535: no socket server\n", port);
        return;
    }
    listen_fd = api_socket(port);
    if (listen_fd == -1) {
        report_warning("init_display_socket: ERROR initializing server socket\n");
        return;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(listen_fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) port = ntohs(bound.sin_port);
    report_warning("qelm: listening on socket port %d\n", port);
    if (listen_remote)
        report_warning("qelm: WARNING: socket port %d accepts commands from other machines (%s)\n", port,
                       socket_address);
    watch_listening();
}

int check_for_connection(int listening)
{
    pollfd p{listening, POLLIN, 0};
    int ready = poll(&p, 1, 0);
    if (ready < 0 && errno != EINTR) {
        int error = errno;
        report_warning("qelm: check_for_connection:: select error.  Should never happen.\n");
        report_warning("qelm: check_for_connection:: select: %s\n", std::strerror(error));
        stop_server();
        return -1;
    }
    if (ready <= 0 || !(p.revents & POLLIN)) return -1;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd = accept(listening, reinterpret_cast<sockaddr*>(&peer), &length);
    if (fd == -1) {
        int error = errno;
        switch (error) {
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM: pause_accepting(); return -1;
        case EINTR:
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH: return -1;  // this client's trouble, not the server's
        default:
            report_warning("qelm: check_for_connection:: accept error for network connection\n");
            report_warning("accept: %s\n", std::strerror(error));
            stop_server();
            return -1;
        }
    }
    if (!set_nonblocking(fd)) {
        close(fd);
        return -1;
    }
    if (listen_remote) say_client(peer);
    return fd;
}

int read_socket(int descriptor)
{
    frame_buffer buffer = server_buffer();
    if (client_read_failed) return -1;  // a read taken in ahead failed
    char bytes[socket_buffer_size] = {};
    // An unterminated rest as long as the longest command reads as the end
    // of input: its text runs (and is refused) and the client is closed.
    int error = 0;
    const ssize_t got = read_client(descriptor, bytes, read_room(buffer, int(sizeof bytes)), error);
    if (got < 0) {
        if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) return 0;
        return -1;  // the disconnection empties the buffer
    }
    if (debug) {
        std::string shown(socket_buffer, size_t(socket_buffer_len));
        shown.append(bytes, size_t(got));
        trace("socket input: \"%s\"\n", printable_text(shown.c_str()).c_str());
    }
    append_bytes(buffer, bytes, int(got));
    if (got > 0) return 0;
    run_last_command(buffer, parse_input);
    return -1;
}

void socket_input_func(XtPointer, int* source, XtInputId*)
{
    if (*source == listen_fd) {
        if (client_fd == -1) accept_client();
        return;
    }
    if (*source != client_fd || client_fd == -1) return;
    if (read_socket(client_fd) == -1)
        disconnect_client();
    else
        start_waiting_commands();
}

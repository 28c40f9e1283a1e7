// A delaying, counting X proxy for the remote-display benchmark: it listens on
// the local socket of a new display number, passes every connection on to the
// X server of another display, holds each chunk it passes (either way) for a
// fixed delay, optionally behind a link of limited bandwidth (each direction
// sends one chunk at a time at that rate, then the delay runs), and logs what
// it sees of the protocol:
//
//   open  CONN T                 a client connected
//   rt    CONN T OPCODE          a round trip: the reply (or error) to the last
//                                request the client had sent, so the client was
//                                waiting for it (once per request; OPCODE 0 is
//                                the connection set-up, 128+ an extension's)
//   req   CONN T COUNT BYTES     requests passed on to the server by time T, and
//                                the bytes of the client's they took
//   put   CONN T WIDTH HEIGHT    a PutImage reached the server
//   property CONN T ATOM         a PropertyNotify event reached the client
//   close CONN T
//
// T is the CLOCK_MONOTONIC time in microseconds at which the proxy got the
// reply from the server (rt), handed the client's bytes to it (req, put) or
// handed the server's to the client (property).
//
//   x_delay_proxy LISTEN_DISPLAY SERVER_DISPLAY DELAY_MS LOG [MBIT_PER_S]
//
// Without MBIT_PER_S (or with 0) the link's bandwidth is unlimited.
//
// It ends on SIGTERM or SIGINT, removing its socket and lock file.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

enum { max_conns = 32, chunk_bytes = 65536, header_bytes = 24, most_puts = 16 };

static volatile sig_atomic_t stopping;
static FILE* log_file;
static int64_t delay_us;
static double bits_per_us;  // the link's bandwidth; 0 = unlimited

static int64_t now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

struct chunk {
    int64_t due;         // when it may be written
    size_t length, done;
    uint32_t requests;   // the client's request count once this chunk is written (client side only)
    int puts;                   // PutImages that end in this chunk (the first most_puts of them kept)
    int put_width[most_puts], put_height[most_puts];
    int properties;             // PropertyNotify events whose atom this chunk holds (server side)
    uint32_t property_atom[most_puts];
    struct chunk* next;
    unsigned char bytes[];
};

// One direction of a connection: what is read from `from` waits here for `to`.
struct stream {
    int from, to;
    struct chunk *head, *tail;
    int eof;             // `from` ended: shut `to` once the queue is empty
    int64_t link_free;   // when the limited link has sent what is queued (us)
    uint64_t written;    // bytes written to `to`
    int shut;
    // The protocol parse: the unit being read, its header as far as read.
    unsigned char header[header_bytes];
    size_t have, need;   // header bytes held, bytes of the unit still to skip
    size_t unit_length;  // whole length of the unit, once known (0: not yet)
    int setup_done;
};

struct conn {
    int id, used;
    struct stream up, down;  // client to server, server to client
    int msb;                 // the client's byte order
    uint32_t sent;           // requests read from the client
    uint32_t counted;        // sequence number of the last round trip counted (+1; 0 none)
    int pending_put_w, pending_put_h;
    unsigned char opcodes[65536];
};

static struct conn conns[max_conns];

static unsigned u16(const struct conn* c, const unsigned char* p)
{
    return c->msb ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
}

static uint32_t u32(const struct conn* c, const unsigned char* p)
{
    return c->msb ? (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]
                  : (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

static size_t pad4(size_t n) { return (n + 3) & ~(size_t)3; }

// Client units: the set-up, then requests (BIG-REQUESTS lengths included).
// Returns the header bytes needed to know the unit's length, and sets it.
static size_t client_unit(struct conn* c, struct stream* s, size_t* length)
{
    if (!s->setup_done) {
        if (s->have < 12) return 12;
        c->msb = s->header[0] == 'B';
        *length = 12 + pad4(u16(c, s->header + 6)) + pad4(u16(c, s->header + 8));
        return 12;
    }
    if (s->have < 4) return 4;
    unsigned short_length = u16(c, s->header + 2);
    if (short_length) {
        *length = (size_t)short_length * 4;
        return s->header[0] == 72 ? 16 : 4;  // PutImage: its width and height
    }
    if (s->have < 8) return 8;
    *length = (size_t)u32(c, s->header + 4) * 4;
    return s->header[0] == 72 ? 20 : 8;
}

static void client_unit_done(struct conn* c, struct stream* s)
{
    if (!s->setup_done) {
        s->setup_done = 1;
        return;
    }
    c->sent++;
    c->opcodes[c->sent & 0xffff] = s->header[0];
    if (s->header[0] == 72) {
        const unsigned char* p = s->header + (u16(c, s->header + 2) ? 12 : 16);
        c->pending_put_w = (int)u16(c, p);
        c->pending_put_h = (int)u16(c, p + 2);
    }
}

static void count_round_trip(struct conn* c, unsigned sequence, int64_t t, int opcode)
{
    if ((c->sent & 0xffff) != sequence || c->counted == c->sent + 1) return;
    c->counted = c->sent + 1;
    fprintf(log_file, "rt %d %lld %d\n", c->id, (long long)t, opcode);
}

// Server units: the set-up reply, then 32-byte events, errors and replies
// (replies and generic events longer by their length field).
static size_t server_unit(struct conn* c, struct stream* s, size_t* length)
{
    if (!s->setup_done) {
        if (s->have < 8) return 8;
        *length = 8 + (size_t)u16(c, s->header + 6) * 4;
        return 8;
    }
    if (s->have < 8) return 8;
    unsigned type = s->header[0] & 0x7f;
    *length = 32 + (type == 1 || type == 35 ? (size_t)u32(c, s->header + 4) * 4 : 0);
    return type == 28 ? 12 : 8;  // a PropertyNotify's atom too
}

static void server_unit_seen(struct conn* c, struct stream* s, struct chunk* k, int64_t t)
{
    if (!s->setup_done) {
        count_round_trip(c, c->sent & 0xffff, t, 0);
        return;
    }
    unsigned type = s->header[0] & 0x7f;
    if (type == 28 && k->properties < most_puts) k->property_atom[k->properties++] = u32(c, s->header + 8);
    if (type > 1) return;
    unsigned sequence = u16(c, s->header + 2);
    count_round_trip(c, sequence, t, c->opcodes[sequence]);
}

// Walks the bytes of one chunk through the parse of its stream.
static void parse(struct conn* c, struct stream* s, int client_side, const unsigned char* p, size_t n,
                  struct chunk* k, int64_t t)
{
    while (n > 0) {
        if (s->need) {  // the rest of a unit whose header was read
            size_t skip = n < s->need ? n : s->need;
            s->need -= skip, p += skip, n -= skip;
        } else {
            size_t length = 0, want = client_side ? client_unit(c, s, &length) : server_unit(c, s, &length);
            while (s->have < want && n > 0) s->header[s->have++] = *p++, n--;
            if (s->have < want) break;
            want = client_side ? client_unit(c, s, &length) : server_unit(c, s, &length);
            if (s->have < want) continue;
            if (!client_side) server_unit_seen(c, s, k, t);
            if (length < s->have) length = s->have;  // a malformed length: resynchronising is not our job
            s->need = length - s->have;
            s->unit_length = length;
        }
        if (s->need == 0 && s->unit_length) {
            if (client_side) {
                client_unit_done(c, s);
                if (c->pending_put_w) {
                    if (k->puts < most_puts)
                        k->put_width[k->puts] = c->pending_put_w, k->put_height[k->puts] = c->pending_put_h;
                    k->puts++;
                    c->pending_put_w = c->pending_put_h = 0;
                }
            } else if (!s->setup_done) {
                s->setup_done = 1;
            }
            s->have = 0, s->unit_length = 0;
        }
    }
    if (client_side) k->requests = c->sent;
}

static void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

static int connect_server(const char* display)
{
    struct sockaddr_un a = {.sun_family = AF_UNIX};
    snprintf(a.sun_path, sizeof a.sun_path, "/tmp/.X11-unix/X%s", display);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (connect(fd, (struct sockaddr*)&a, sizeof a) != 0) {
        close(fd);
        return -1;
    }
    set_nonblocking(fd);
    return fd;
}

static void open_conn(int listener, const char* server, int* next_id)
{
    int cfd = accept(listener, NULL, NULL);
    if (cfd < 0) return;
    struct conn* c = NULL;
    for (int i = 0; i < max_conns && !c; i++)
        if (!conns[i].used) c = &conns[i];
    int sfd = c ? connect_server(server) : -1;
    if (sfd < 0) {
        close(cfd);
        return;
    }
    set_nonblocking(cfd);
    memset(c, 0, sizeof *c);
    c->used = 1, c->id = (*next_id)++;
    c->up.from = cfd, c->up.to = sfd;
    c->down.from = sfd, c->down.to = cfd;
    fprintf(log_file, "open %d %lld\n", c->id, (long long)now_us());
}

static void free_queue(struct stream* s)
{
    while (s->head) {
        struct chunk* k = s->head;
        s->head = k->next;
        free(k);
    }
    s->tail = NULL;
}

static void close_conn(struct conn* c)
{
    fprintf(log_file, "close %d %lld\n", c->id, (long long)now_us());
    free_queue(&c->up);
    free_queue(&c->down);
    close(c->up.from);
    close(c->down.from);
    c->used = 0;
}

static void read_side(struct conn* c, struct stream* s, int client_side)
{
    unsigned char buffer[chunk_bytes];
    ssize_t n = read(s->from, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        s->eof = 1;
        return;
    }
    int64_t t = now_us();
    struct chunk* k = malloc(sizeof *k + (size_t)n);
    if (!k) {
        s->eof = 1;
        return;
    }
    memset(k, 0, sizeof *k);
    memcpy(k->bytes, buffer, (size_t)n);
    k->length = (size_t)n;
    // Behind a limited link a chunk leaves once the ones before it have, and
    // takes its own length at the link's rate; then the delay runs.
    int64_t sent = t;
    if (bits_per_us > 0) {
        int64_t start = s->link_free > t ? s->link_free : t;
        sent = start + (int64_t)((double)n * 8.0 / bits_per_us + 0.5);
        s->link_free = sent;
    }
    k->due = sent + delay_us;
    parse(c, s, client_side, buffer, (size_t)n, k, t);
    if (s->tail) s->tail->next = k;
    else s->head = k;
    s->tail = k;
}

// Writes what is due; a chunk of the client's is logged once written whole.
static void write_side(struct conn* c, struct stream* s, int client_side)
{
    int64_t t = now_us();
    while (s->head && s->head->due <= t) {
        struct chunk* k = s->head;
        ssize_t n = write(s->to, k->bytes + k->done, k->length - k->done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) {
            s->eof = 1;
            free_queue(s);
            return;
        }
        k->done += (size_t)n;
        s->written += (uint64_t)n;
        if (k->done < k->length) return;
        if (!client_side)
            for (int i = 0; i < k->properties; i++)
                fprintf(log_file, "property %d %lld %u\n", c->id, (long long)now_us(), k->property_atom[i]);
        if (client_side) {
            int64_t written = now_us();
            fprintf(log_file, "req %d %lld %u %llu\n", c->id, (long long)written, k->requests,
                    (unsigned long long)s->written);
            for (int i = 0; i < k->puts && i < most_puts; i++)
                fprintf(log_file, "put %d %lld %d %d\n", c->id, (long long)written, k->put_width[i],
                        k->put_height[i]);
        }
        s->head = k->next;
        if (!s->head) s->tail = NULL;
        free(k);
    }
}

static void finish_stream(struct stream* s)
{
    if (s->eof && !s->head && !s->shut) {
        shutdown(s->to, SHUT_WR);
        s->shut = 1;
    }
}

static void on_signal(int sig) { (void)sig, stopping = 1; }

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: %s LISTEN_DISPLAY SERVER_DISPLAY DELAY_MS LOG [MBIT_PER_S]\n", argv[0]);
        return 2;
    }
    const char* listen_display = argv[1];
    const char* server = argv[2];
    delay_us = (int64_t)(atof(argv[3]) * 1000.0);
    bits_per_us = argc == 6 ? atof(argv[5]) : 0.0;  // Mbit/s is bits per microsecond
    char lock[64], path[108];
    snprintf(lock, sizeof lock, "/tmp/.X%s-lock", listen_display);
    snprintf(path, sizeof path, "/tmp/.X11-unix/X%s", listen_display);
    int lock_fd = open(lock, O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (lock_fd < 0) {
        fprintf(stderr, "display :%s is taken (%s)\n", listen_display, lock);
        return 1;
    }
    dprintf(lock_fd, "%10d\n", (int)getpid());
    close(lock_fd);
    log_file = fopen(argv[4], "w");  // only once the display number is this proxy's
    if (!log_file) {
        perror(argv[4]);
        unlink(lock);
        return 1;
    }
    setvbuf(log_file, NULL, _IOLBF, 0);
    mkdir("/tmp/.X11-unix", 01777);
    struct sockaddr_un a = {.sun_family = AF_UNIX};
    snprintf(a.sun_path, sizeof a.sun_path, "%s", path);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0 || bind(listener, (struct sockaddr*)&a, sizeof a) != 0 || listen(listener, 16) != 0) {
        perror(path);
        unlink(lock);
        return 1;
    }
    signal(SIGTERM, on_signal);
    signal(SIGINT, on_signal);
    signal(SIGPIPE, SIG_IGN);
    int next_id = 1;
    while (!stopping) {
        struct pollfd fds[1 + 2 * max_conns];
        struct conn* owner[1 + 2 * max_conns];
        int n = 0;
        fds[n].fd = listener, fds[n].events = POLLIN, owner[n++] = NULL;
        int64_t t = now_us(), wake = t + 1000000;
        for (int i = 0; i < max_conns; i++) {
            struct conn* c = &conns[i];
            if (!c->used) continue;
            // Entries come in pairs: the client's descriptor, then the server's.
            int due_up = c->up.head && c->up.head->due <= t, due_down = c->down.head && c->down.head->due <= t;
            for (struct stream* s = &c->up; s; s = s == &c->up ? &c->down : NULL)
                if (s->head && s->head->due > t && s->head->due < wake) wake = s->head->due;
            fds[n].fd = c->up.from, fds[n].revents = 0;
            fds[n].events = (short)((c->up.eof ? 0 : POLLIN) | (due_down ? POLLOUT : 0));
            owner[n++] = c;
            fds[n].fd = c->down.from, fds[n].revents = 0;
            fds[n].events = (short)((c->down.eof ? 0 : POLLIN) | (due_up ? POLLOUT : 0));
            owner[n++] = c;
        }
        int timeout = (int)((wake - t + 999) / 1000);
        if (poll(fds, (nfds_t)n, timeout < 0 ? 0 : timeout) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) open_conn(listener, server, &next_id);
        for (int i = 1; i < n; i += 2) {
            struct conn* c = owner[i];
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) read_side(c, &c->up, 1);
            if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) read_side(c, &c->down, 0);
            write_side(c, &c->up, 1);
            write_side(c, &c->down, 0);
            finish_stream(&c->up);
            finish_stream(&c->down);
            if (c->up.shut && c->down.shut) close_conn(c);
        }
    }
    for (int i = 0; i < max_conns; i++)
        if (conns[i].used) close_conn(&conns[i]);
    close(listener);
    unlink(path);
    unlink(lock);
    return 0;
}

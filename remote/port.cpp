/*
 * Turns port and address text into values and classifies them. settle_socket_port does not test
 * the port's range, so 70000 comes through it and only valid_socket_port turns it down. Addresses
 * stay in network order between parse_socket_address and is_loopback_address.
 */
#include "remote/port.h"

#include <arpa/inet.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

int settle_socket_port(int given, const char* environment, std::string* warning)
{
    warning->clear();
    if (given != -1) return given;
    if (!environment) return default_socket_port;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE must go
    // first.
    errno = 0;
    long value = std::strtol(environment, &end, 10);
    // Fails on text without digits, on trailing characters as in "81x", and on values outside int.
    if (end == environment || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        *warning = std::string("qelm: WARNING: QELM_DISPLAY_PORT \"") + environment + "\" is not a number: port " +
                   std::to_string(default_socket_port);
        return default_socket_port;
    }
    return int(value);
}

bool valid_socket_port(int port) { return port >= 0 && port <= 65535; }

bool parse_socket_address(const char* text, uint32_t* address)
{
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) != 1) return false;
    *address = a.s_addr;
    return true;
}

bool is_loopback_address(uint32_t address) { return (ntohl(address) >> 24) == 127; }

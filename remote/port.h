// Settling the port and address the socket server listens on, without I/O.
#pragma once
#include <cstdint>
#include <string>

constexpr int default_socket_port = 8100;

// The port from "-socket N" (given, -1 when none) or else the environment
// text (null when unset): a number in base 10, else the default with a
// warning in *warning (empty otherwise).
int settle_socket_port(int given, const char* environment, std::string* warning);

// true when port lies in 0..65535.
bool valid_socket_port(int port);

// The numeric IPv4 address text as a network-order address; false when it is not one.
bool parse_socket_address(const char* text, uint32_t* address);

// true when the network-order address lies in 127.0.0.0/8.
bool is_loopback_address(uint32_t address);

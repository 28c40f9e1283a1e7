// The port and address the socket server listens on.
#include "remote/port.h"

#include <gtest/gtest.h>

namespace {

TEST(SocketPort, SettledFromOptionEnvironmentOrDefault)
{
    struct port_case {
        int given;
        const char* environment;
        int port;
        bool warns;
    };
    // A given of -1 means no option, so the environment decides. A value that is set but unusable,
    // even an empty one, gives 8100 with a warning; an unset one gives 8100 silently.
    const port_case cases[] = {
        {9000, "7000", 9000, false}, {-1, "7000", 7000, false}, {-1, nullptr, 8100, false},
        {-1, "0", 0, false},         {-1, "abc", 8100, true},   {-1, "12x", 8100, true},
        {-1, "", 8100, true},        {-1, "99999999999", 8100, true},
    };
    for (const port_case& c : cases) {
        std::string warning;
        EXPECT_EQ(settle_socket_port(c.given, c.environment, &warning), c.port) << c.environment;
        EXPECT_EQ(!warning.empty(), c.warns) << c.environment;
    }
    // Both ends of 0 to 65535 are valid.
    for (int bad : {-1, 65536, 100000}) EXPECT_FALSE(valid_socket_port(bad)) << bad;
    for (int good : {0, 8100, 65535}) EXPECT_TRUE(valid_socket_port(good)) << good;
}

TEST(SocketPort, NumericIpv4AddressesOnly)
{
    uint32_t a = 0;
    ASSERT_TRUE(parse_socket_address("127.0.0.1", &a));
    EXPECT_TRUE(is_loopback_address(a));
    // The whole 127.x.x.x block is loopback, not just 127.0.0.1.
    ASSERT_TRUE(parse_socket_address("127.5.6.7", &a));
    EXPECT_TRUE(is_loopback_address(a));
    ASSERT_TRUE(parse_socket_address("0.0.0.0", &a));
    EXPECT_FALSE(is_loopback_address(a));
    ASSERT_TRUE(parse_socket_address("192.168.1.2", &a));
    EXPECT_FALSE(is_loopback_address(a));
    // Host names, IPv6, short forms and a trailing blank are refused.
    for (const char* bad : {"localhost", "1.2.3", "::1", "", "1.2.3.4 "}) EXPECT_FALSE(parse_socket_address(bad, &a)) << bad;
}

}  // namespace

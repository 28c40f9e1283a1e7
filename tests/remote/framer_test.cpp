// Cutting the socket's byte stream into commands.
#include "remote/framer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "remote/parse.h"

namespace {

std::vector<std::string> received;
void keep(const char* command) { received.push_back(command); }

// A buffer of the server's size.
struct test_buffer {
    std::vector<char> text = std::vector<char>(10241, '\0');
    int length = 0;
    frame_buffer view(int capacity = 10240) { return frame_buffer{text.data(), &length, capacity}; }
};

struct framer_case {
    const char* name;
    std::vector<std::string> reads;  // the chunks as they arrive
    bool closed;                     // the client closes after them
    std::vector<std::string> commands;
    std::string left;  // what the buffer holds afterwards
};

class Framer : public testing::TestWithParam<framer_case> {};

TEST_P(Framer, CutsCommandsInOrder)
{
    const framer_case& c = GetParam();
    received.clear();
    test_buffer b;
    for (const std::string& chunk : c.reads) frame_bytes(b.view(), chunk.data(), int(chunk.size()), keep);
    if (c.closed) run_last_command(b.view(), keep);
    EXPECT_EQ(received, c.commands);
    EXPECT_EQ(std::string(b.text.data()), c.left);
    EXPECT_EQ(b.length, int(c.left.size()));
}

const std::string nul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Cases, Framer,
    testing::Values(
        framer_case{"two_lines_one_read", {"load_image a.img\nload_image b.img\n"}, false,
                    {"load_image a.img\n", "load_image b.img\n"}, ""},
        framer_case{"tokens", {"slab 2qelm_exec_commandslab 3qelm_exec_command"}, false, {"slab 2", "slab 3"}, ""},
        framer_case{"newline_in_later_read", {"sla", "b 4", "\nslab"}, false, {"slab 4\n"}, "slab"},
        framer_case{"blank_pieces", {"\n   \n\t\nqelm_exec_commandqelm_exec_command \n"}, false, {}, ""},
        framer_case{"crlf_kept", {"colors Heat\r\n"}, false, {"colors Heat\r\n"}, ""},
        framer_case{"token_before_newline", {"a qelm_exec_command b\n"}, false, {"a ", " b\n"}, ""},
        framer_case{"capital_token_no_end", {"QELM_EXEC_COMMAND"}, false, {}, "QELM_EXEC_COMMAND"},
        framer_case{"rest_runs_at_close", {"exit"}, true, {"exit\n"}, ""},
        framer_case{"blank_rest_at_close", {"  "}, true, {}, ""},
        framer_case{"zero_bytes_dropped", {"lo" + nul + "ad_image " + nul + "x\n" + nul}, false,
                    {"load_image x\n"}, ""},
        framer_case{"zero_bytes_only", {nul + nul + nul}, false, {}, ""}),
    [](const testing::TestParamInfo<framer_case>& i) { return std::string(i.param.name); });

// A command that fills the buffer with no end runs only at the end of input,
// where the interpreter refuses it as too long.
TEST(FramerFull, FullBufferRunsAsOneRefusedCommand)
{
    received.clear();
    test_buffer b;
    std::string flood(10240, 'a');
    EXPECT_EQ(frame_bytes(b.view(), flood.data(), int(flood.size()), keep), 10240);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(frame_bytes(b.view(), "more\n", 5, keep), 0);  // no room: nothing is taken
    run_last_command(b.view(), keep);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].size(), 10241u);
    EXPECT_EQ(parse_command(received[0].c_str()).command, socket_command::bad_input);
    EXPECT_EQ(b.length, 0);
}

TEST(FramerFull, ZeroBytesDroppedInPlace)
{
    char bytes[] = {'a', 0, 'b', 0, 0, 'c'};
    EXPECT_EQ(drop_zero_bytes(bytes, 6), 3);
    EXPECT_EQ(std::string(bytes, 3), "abc");
}

bool is_load(const char* command) { return std::string(command).rfind("load_image ", 0) == 0; }

// The commands as the server's idle passes run them: one at a time, each
// removed once it ran, a run of loads with nothing but blank pieces between
// them run as its last load only, an unterminated load never part of a run.
TEST(FramerQueue, ARunOfLoadsRunsOnlyItsLast)
{
    test_buffer b;
    const std::string stream = "load_image a\nload_image b\n\n  \nload_image cqelm_exec_commandcontrast_min 5\n"
                               "load_image d\nload_image e\nslab 1\nload_image f\nload_image g";
    append_bytes(b.view(), stream.data(), int(stream.size()));
    const struct {
        std::string command;
        int skipped;
    } expected[] = {{"load_image c", 2}, {"contrast_min 5\n", 0}, {"load_image e\n", 1}, {"slab 1\n", 0},
                    {"load_image f\n", 0}};
    waiting_command next;
    for (const auto& e : expected) {
        ASSERT_TRUE(next_waiting_command(b.view(), is_load, next)) << e.command;
        EXPECT_EQ(next.text, e.command);
        EXPECT_EQ(next.skipped, e.skipped) << e.command;
        // Looking again finds the same command: nothing is removed before it ran.
        waiting_command again;
        ASSERT_TRUE(next_waiting_command(b.view(), is_load, again));
        EXPECT_EQ(again.text, next.text);
        drop_front(b.view(), next.end);
    }
    EXPECT_FALSE(next_waiting_command(b.view(), is_load, next));
    EXPECT_EQ(std::string(b.text.data()), "load_image g");
    // Without a test every command runs.
    received.clear();
    const std::string more = "\nload_image h\n \n";
    frame_bytes(b.view(), more.data(), int(more.size()), keep);
    EXPECT_EQ(received, (std::vector<std::string>{"load_image g\n", "load_image h\n"}));
    EXPECT_EQ(b.length, 0) << "the blank piece at the end goes too";
}

// The rest no terminator ends yet: what a further read may make as long as
// the longest command before it must end.
TEST(FramerQueue, UnterminatedBytesCountWhatFollowsTheLastTerminator)
{
    const struct {
        std::string text;
        int rest;
    } cases[] = {
        {"", 0},
        {"slab 2", 6},
        {"slab 2\n", 0},
        {"slab 2\nslab 3", 6},
        {"slab 2qelm_exec_command", 0},
        {"a\nslab 2qelm_exec_commandsla", 3},
        {"qelm_exec_command\nab", 2},
        {"a\nqelm_exec_comman", 16},  // not yet a token
    };
    for (const auto& c : cases) {
        test_buffer b;
        append_bytes(b.view(), c.text.data(), int(c.text.size()));
        EXPECT_EQ(unterminated_bytes(b.view()), c.rest) << c.text;
    }
}

// Looking behind commands that ran but are still held: nothing is removed,
// offsets count from the front, blank pieces are passed over.
TEST(FramerQueue, CommandsBehindAnOffsetAreFoundWithoutRemovingAnything)
{
    test_buffer b;
    const std::string stream = "stride 1\n \nload_image a\nload_image b\ncolors Heat\n\n\nslab";
    append_bytes(b.view(), stream.data(), int(stream.size()));
    waiting_command next;
    ASSERT_TRUE(next_waiting_command_from(b.view(), 0, is_load, next));
    EXPECT_EQ(next.text, "stride 1\n");
    ASSERT_TRUE(next_waiting_command_from(b.view(), next.end, is_load, next));
    EXPECT_EQ(next.text, "load_image b\n");
    EXPECT_EQ(next.skipped, 1);
    ASSERT_TRUE(next_waiting_command_from(b.view(), next.end, is_load, next));
    EXPECT_EQ(next.text, "colors Heat\n");
    EXPECT_FALSE(next_waiting_command_from(b.view(), next.end, is_load, next));
    EXPECT_EQ(next.end, int(stream.size()) - 4) << "past the blank pieces, before the unterminated rest";
    EXPECT_EQ(std::string(b.text.data()), stream);
}

// A megabyte of loads with one other command among them: the two runs give
// way to their newest loads, and the tokens of a long buffer are found in
// their places.
TEST(FramerQueue, ALongQueueCollapsesToTheNewestLoadsAroundTheOtherCommand)
{
    const int lines = 20000;
    std::string stream;
    for (int k = 0; k < lines; k++) {
        stream += "load_image /data/m_" + std::to_string(k) + "_master.h5" + (k % 7 == 3 ? "qelm_exec_command" : "\n");
        if (k == lines / 2) stream += "contrast_max 900\n";
    }
    std::vector<char> text(stream.size() + 1, '\0');
    int length = 0;
    frame_buffer buffer{text.data(), &length, int(stream.size())};
    ASSERT_EQ(append_bytes(buffer, stream.data(), int(stream.size())), int(stream.size()));
    std::vector<std::string> ran;
    int skipped = 0;
    waiting_command next;
    while (next_waiting_command(buffer, is_load, next)) {
        ran.push_back(next.text);
        skipped += next.skipped;
        drop_front(buffer, next.end);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"load_image /data/m_10000_master.h5\n", "contrast_max 900\n",
                                              "load_image /data/m_19999_master.h5\n"}));
    EXPECT_EQ(skipped, lines - 2);
    EXPECT_EQ(length, 0);
}

// Random bytes (terminators, tokens, NULs and long runs among them) through
// the framer into the parser: every command is handed on whole and the
// buffer's count and terminator stay right.
void parse_it(const char* command)
{
    parsed_command c = parse_command(command);
    (void)c;
    received.push_back(command);
}

TEST(FramerRandom, RandomStreamKeepsTheBufferSound)
{
    std::mt19937 random(36);
    const std::vector<std::string> pieces = {"\n", "qelm_exec_command", std::string(1, '\0'), "load_image ",
                                             "rings 1,2 3\n", "define_type 3 t red t 10\n", "1e999 2 3\n",
                                             "load_spots 99999999999\n", "\r", " ", "slab -"};
    for (int round = 0; round < 200; round++) {
        received.clear();
        test_buffer b;
        size_t total = 0;
        for (int chunk = 0; chunk < 50; chunk++) {
            std::string bytes;
            int n = int(random() % 600);
            for (int i = 0; i < n; i++) {
                if (random() % 8 == 0)
                    bytes += pieces[random() % pieces.size()];
                else
                    bytes += char(random() % 256);
            }
            total += size_t(frame_bytes(b.view(), bytes.data(), int(bytes.size()), parse_it));
            ASSERT_GE(b.length, 0);
            ASSERT_LE(b.length, 10240);
            ASSERT_EQ(b.text[size_t(b.length)], '\0');
            ASSERT_EQ(std::string(b.text.data()).size(), size_t(b.length));
        }
        run_last_command(b.view(), parse_it);
        size_t run = 0;
        for (const std::string& s : received) run += s.size();
        EXPECT_LE(run, total + received.size());  // at most one added newline per command
    }
}

}  // namespace

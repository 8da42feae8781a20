#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/Console.h"
#include "platform/Terminal.h"

namespace {
std::string Row(int r) { return std::string(consoleLines[r]); }
std::string Blank(int columns) { return std::string(static_cast<size_t>(columns), ' '); }
std::string Padded(const std::string& text, int columns) { return text + Blank(columns - static_cast<int>(text.size())); }

// The in-window console laid out for a client size.
void InWindow(int width, int height) {
    TerminalClose();
    consoleInWindow = 1;
    ConsoleSetup(nullptr, width, height, nullptr);
}

// Reads everything a pipe holds without blocking.
std::string Drain(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}
}  // namespace

TEST(Console, GridSizesAndLayout) {
    struct Case {
        int width, height, columns, rows;
    };
    for (const Case& c : std::vector<Case>{{800, 600, 96, 48}, {640, 480, 76, 38}, {1, 1, 2, 2}}) {
        InWindow(c.width, c.height);
        EXPECT_EQ(consoleColumns, c.columns);
        EXPECT_EQ(consoleRows, c.rows);
        EXPECT_EQ(inputRow, c.rows - 1);
        EXPECT_EQ(inputStartRow, c.rows - 1);
        EXPECT_EQ(inputColumn, 1);
        EXPECT_EQ(outputRow, c.rows - 2);
        EXPECT_EQ(outputColumn, 0);
        EXPECT_EQ(consoleOffset, -c.height);
        EXPECT_EQ(Row(c.rows - 1), Padded(">", c.columns));
    }
}

TEST(Console, MessagesContinueWrapAndScroll) {
    InWindow(640, 480);  // 76 x 38
    ConsolePrintf("abc");
    ConsolePrintf("%s\n", "def");
    EXPECT_EQ(Row(35), Padded("abcdef", 76));
    EXPECT_EQ(Row(36), Blank(76));

    InWindow(640, 480);
    ConsoleWrite((std::string(76, 'x') + "\n").c_str());
    EXPECT_EQ(Row(35), std::string(76, 'x'));
    EXPECT_EQ(Row(34), Blank(76));
    ConsoleWrite((std::string(77, 'y') + "\n").c_str());
    EXPECT_EQ(Row(34), std::string(76, 'y'));
    EXPECT_EQ(Row(35), Padded("y", 76));

    InWindow(640, 480);
    for (int i = 0; i < 40; ++i) ConsolePrintf("line %d\n", i);
    for (int r = 0; r <= 35; ++r) EXPECT_EQ(Row(r), Padded("line " + std::to_string(r + 4), 76)) << r;
    EXPECT_EQ(Row(36), Blank(76));
    EXPECT_EQ(Row(37), Padded(">", 76));

    // Over-long messages are cut at 255 characters.
    InWindow(800, 600);
    ConsolePrintf("%s", std::string(300, 'z').c_str());
    EXPECT_EQ(outputColumn, 255 - 2 * 96);
    ConsolePrintf(nullptr);
    EXPECT_EQ(outputColumn, 255 - 2 * 96);
}

TEST(Console, ResizeKeepsTextAboveTheNewOutputRow) {
    InWindow(640, 480);  // 38 rows
    for (int i = 0; i < 40; ++i) ConsolePrintf("line %d\n", i);
    consoleOffset = 0;
    ConsoleKey('h');
    ConsoleResize(800, 600);  // 48 rows, 96 columns
    ASSERT_EQ(consoleRows, 48);
    // Old row 1 lands on row 10, old row 37 (the prompt row) on output row 46.
    EXPECT_EQ(Row(9), Blank(96));
    EXPECT_EQ(Row(10), Padded("line 5", 96));
    EXPECT_EQ(Row(44), Padded("line 39", 96));
    EXPECT_EQ(Row(46), Padded(">h", 96));
    EXPECT_EQ(Row(47), Padded(">", 96));
    EXPECT_EQ(outputRow, 46);

    ConsoleResize(320, 240);  // 36 x 18: shorter rows, the top dropped
    ASSERT_EQ(consoleColumns, 36);
    EXPECT_EQ(Row(13), Padded("line 39", 36));
    EXPECT_EQ(Row(15), Padded(">h", 36));
    EXPECT_EQ(Row(16), Padded(">", 36));  // each resize lifts the old prompt row
    EXPECT_EQ(Row(17), Padded(">", 36));
}

TEST(Console, ResizePlacesTheSlideByState) {
    struct Case {
        int state, openOffset, offset, expectOffset, expectOpen;
    };
    for (const Case& c : std::vector<Case>{{0, 0, -480, -600, 0}, {0, -240, -480, -600, -300}, {1, -240, -240, -300, -300},
                                           {2, 0, 0, 0, 0}}) {
        InWindow(640, 480);
        consoleState = c.state;
        consoleOpenOffset = c.openOffset;
        consoleOffset = c.offset;
        consoleMotion = 1;
        ConsoleResize(800, 600);
        EXPECT_EQ(consoleOffset, c.expectOffset) << c.state;
        EXPECT_EQ(consoleOpenOffset, c.expectOpen) << c.state;
        EXPECT_EQ(consoleMotion, 0);
    }
}

TEST(Console, InputLineCompletesCommands) {
    InWindow(800, 600);  // 96 columns
    consoleOffset = -300;  // panel half open: it takes keys
    for (char c : std::string("mapx")) EXPECT_TRUE(ConsoleKey(c));
    EXPECT_TRUE(ConsoleKey(8));
    EXPECT_FALSE(ConsoleKey('`'));
    EXPECT_FALSE(ConsoleKey(static_cast<char>(200)));
    EXPECT_TRUE(ConsoleKey(13));
    ASSERT_TRUE(ConsoleCommandReady());
    EXPECT_STREQ(ConsoleTakeCommand(), "map");
    EXPECT_FALSE(ConsoleCommandReady());
    EXPECT_EQ(Row(46), Padded(">map", 96));
    ConsolePrintf("reply\n");
    EXPECT_EQ(Row(44), Padded(">map", 96));  // the typed line stays above the reply
    EXPECT_EQ(Row(45), Padded("reply", 96));
    EXPECT_EQ(Row(46), Blank(96));

    // Backspace at the prompt erases nothing; 95 characters fill the prompt
    // row and typing goes on on the next.
    EXPECT_TRUE(ConsoleKey(8));
    EXPECT_EQ(inputColumn, 1);
    for (int i = 0; i < 95; ++i) ConsoleKey('a');
    for (int i = 0; i < 3; ++i) ConsoleKey('b');
    EXPECT_EQ(inputColumn, 3);
    ConsoleKey(8);
    ConsoleKey(8);
    ConsoleKey(8);
    ConsoleKey(8);  // back across the row boundary
    EXPECT_EQ(inputColumn, 95);
    ConsoleKey('c');
    ConsoleKey(13);
    EXPECT_EQ(std::string(ConsoleTakeCommand()), std::string(94, 'a') + "c");

    // A hidden panel leaves keys to the game.
    consoleOffset = -600;
    EXPECT_FALSE(ConsoleKey('q'));
}

// The input line stops taking characters once the command would no longer
// fit its buffer (1023 characters and the terminator), and on a grid too
// small for that, before it pushes the last output row off the top.
TEST(Console, InputLineStopsWhenTheCommandWouldNotFit) {
    auto typed = [] {
        int n = 0;
        for (int r = 0; r < consoleRows; ++r)
            for (int c = 0; c < consoleColumns; ++c) n += consoleLines[r][c] == 'k';
        return n;
    };
    InWindow(800, 600);
    consoleOffset = 0;
    for (int i = 0; i < 96 * 48 * 2; ++i) EXPECT_TRUE(ConsoleKey('k'));
    EXPECT_EQ(typed(), 1023);
    ConsoleKey(8);
    ConsoleKey('k');
    EXPECT_EQ(typed(), 1023);
    ConsolePrintf("still prints\n");
    ConsoleKey(13);
    EXPECT_EQ(std::string(ConsoleTakeCommand()), std::string(1023, 'k'));

    InWindow(320, 240);  // 36 x 18: the grid is the limit
    consoleOffset = 0;
    for (int i = 0; i < 2000; ++i) ConsoleKey('k');
    EXPECT_EQ(inputStartRow, 1);
    EXPECT_EQ(outputRow, 0);
    ConsoleKey(13);
    EXPECT_EQ(std::string(ConsoleTakeCommand()), std::string(static_cast<size_t>(typed()), 'k'));
}

TEST(Console, AMessageCutAt255CharactersStillEndsItsRow) {
    InWindow(800, 600);  // 96 columns: 255 characters take three rows
    ConsolePrintf("%s\n", std::string(300, 'z').c_str());
    ConsolePrintf("next\n");
    EXPECT_EQ(Row(45), Padded("next", 96));
    EXPECT_EQ(Row(44), Padded(std::string(255 - 2 * 96, 'z'), 96));
    // Cut with no line end of its own, it continues as before.
    ConsolePrintf("%s", std::string(300, 'y').c_str());
    ConsolePrintf("!\n");
    EXPECT_EQ(Row(45), Padded(std::string(255 - 2 * 96, 'y') + "!", 96));
}

// The separate console's line mode: each completed row goes out as a line,
// and each line read is typed into the input line with Enter.
TEST(Console, LineModeWritesRowsAndTypesInputLines) {
    int toConsole[2], fromConsole[2];
    ASSERT_EQ(pipe(toConsole), 0);
    ASSERT_EQ(pipe(fromConsole), 0);
    FILE* out = fdopen(fromConsole[1], "w");
    ASSERT_NE(out, nullptr);
    TerminalOpenLines(toConsole[0], out);
    consoleInWindow = 0;
    ConsoleSetup(nullptr, 0, 0, nullptr);
    EXPECT_EQ(consoleColumns, 80);
    EXPECT_EQ(consoleRows, 25);
    ConsolePrintf("Opened zvelta.grp\n");
    ConsolePrintf("partial");
    ASSERT_EQ(write(toConsole[1], "help\nmap e1l2", 13), 13);
    ConsolePollInput(nullptr);
    EXPECT_TRUE(ConsoleCommandReady());
    EXPECT_STREQ(ConsoleTakeCommand(), "help");
    ConsolePollInput(nullptr);  // an unfinished line waits for its end
    EXPECT_FALSE(ConsoleCommandReady());
    ASSERT_EQ(write(toConsole[1], "\r\n", 2), 2);
    ConsolePollInput(nullptr);
    EXPECT_STREQ(ConsoleTakeCommand(), "map e1l2");
    close(toConsole[1]);
    ConsolePollInput(nullptr);  // end of input is quiet
    fflush(out);
    fcntl(fromConsole[0], F_SETFL, O_NONBLOCK);
    EXPECT_EQ(Drain(fromConsole[0]), "Opened zvelta.grp\npartial\n>help\n>map e1l2\n");
    // A second set-up (the form's creation) keeps what the first printed.
    ConsoleSetup(nullptr, 800, 600, nullptr);
    EXPECT_EQ(consoleColumns, 80);
    EXPECT_EQ(Row(20), Padded("Opened zvelta.grp", 80));
    EXPECT_EQ(Row(23), Padded(">map e1l2", 80));
    TerminalClose();
    fclose(out);
    close(toConsole[0]);
    close(fromConsole[0]);
    consoleInWindow = 1;
}

// Lines waiting together at one poll reach the shell one command per poll,
// in order.
TEST(Console, LineModeHandsOutOneCommandPerPoll) {
    int toConsole[2];
    ASSERT_EQ(pipe(toConsole), 0);
    FILE* out = fopen("/dev/null", "w");
    TerminalOpenLines(toConsole[0], out);
    consoleInWindow = 0;
    ConsoleSetup(nullptr, 0, 0, nullptr);
    const std::string lines = "help\nmap e1l2.map\n" + std::string(40, 'x') + "\nlast\n";
    ASSERT_EQ(write(toConsole[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    std::vector<std::string> commands;
    for (int poll = 0; poll < 10; ++poll) {
        ConsolePollInput(nullptr);
        if (ConsoleCommandReady()) commands.push_back(ConsoleTakeCommand());
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"help", "map e1l2.map", std::string(40, 'x'), "last"}));
    TerminalClose();
    fclose(out);
    close(toConsole[0]);
    close(toConsole[1]);
    consoleInWindow = 1;
}

// A piped line far longer than the input line is cut at the input line's
// 1023 characters and said once; it holds back the commands after it for a
// few polls only, the rest of it dropped.
TEST(Console, LineModeCutsALongLineAndGoesOn) {
    int toConsole[2], fromConsole[2];
    ASSERT_EQ(pipe(toConsole), 0);
    ASSERT_EQ(pipe(fromConsole), 0);
    ASSERT_GE(fcntl(toConsole[1], F_SETPIPE_SZ, 1 << 20), 1 << 18);
    fcntl(fromConsole[0], F_SETFL, O_NONBLOCK);
    FILE* out = fdopen(fromConsole[1], "w");
    TerminalOpenLines(toConsole[0], out);
    consoleInWindow = 0;
    ConsoleSetup(nullptr, 0, 0, nullptr);
    const std::string lines = std::string(200000, 'a') + "\nshowfps 0\n" + std::string(1030, 'b') + "\nlast\n";
    ASSERT_EQ(write(toConsole[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    std::vector<std::string> commands;
    for (int poll = 0; poll < 8; ++poll) {
        ConsolePollInput(nullptr);
        if (ConsoleCommandReady()) commands.push_back(ConsoleTakeCommand());
    }
    EXPECT_EQ(commands, (std::vector<std::string>{std::string(1023, 'a'), "showfps 0", std::string(1023, 'b'), "last"}));
    fflush(out);
    const std::string transcript = Drain(fromConsole[0]);
    const std::string cut = "Input line cut at 1023 characters, the rest of it dropped\n";
    size_t first = transcript.find(cut);
    ASSERT_NE(first, std::string::npos) << transcript;
    size_t second = transcript.find(cut, first + 1);
    ASSERT_NE(second, std::string::npos) << transcript;
    EXPECT_EQ(transcript.find(cut, second + 1), std::string::npos);
    EXPECT_NE(transcript.find(">showfps 0\n", first), std::string::npos);
    EXPECT_EQ(transcript.find(cut, transcript.find(">showfps 0\n")), second);
    EXPECT_EQ(transcript.substr(transcript.size() - 6), ">last\n");
    TerminalClose();
    fclose(out);
    close(toConsole[0]);
    close(toConsole[1]);
    close(fromConsole[0]);
    consoleInWindow = 1;
}

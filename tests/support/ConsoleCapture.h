// Gives the console a line buffer for the life of a test, so that what the
// code prints through ConsolePrintf can be read back.
#pragma once

#include <string>
#include <vector>

class ConsoleCapture {
public:
    ConsoleCapture();   // an empty buffer; replaces any the test had
    ~ConsoleCapture();  // removes the buffer again
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Every completed or started line, oldest first, trailing blanks cut.
    std::vector<std::string> Lines() const;
    // All lines joined with "\n".
    std::string Text() const;
    // Whether any line contains the text.
    bool Contains(const std::string& text) const;
    void Clear();

private:
    std::vector<std::vector<char>> rows_;
    std::vector<char*> rowPointers_;
};

/*
 * Points the console's global line table at rows this object owns, so printed text lands in memory
 * and is read back by copying those rows. Lines() trims the rows, Text() joins its result and
 * Contains() searches that, so a searched string may span a line break.
 */
#include "support/ConsoleCapture.h"

#include "console/Console.h"

namespace {
constexpr int kRows = 200;
constexpr int kColumns = 250;  // wider than any one ConsolePrintf
}  // namespace

ConsoleCapture::ConsoleCapture() : rows_(kRows, std::vector<char>(kColumns + 1, ' ')) {
    for (auto& row : rows_) {
        row[kColumns] = '\0';
        rowPointers_.push_back(row.data());
    }
    consoleLines = rowPointers_.data();
    consoleColumns = kColumns;
    consoleRows = kRows;
    consoleInWindow = 1;
    outputRow = kRows - 1;
    outputColumn = 0;
}

ConsoleCapture::~ConsoleCapture() {
    // A table installed by someone else in the meantime is left alone.
    if (consoleLines == rowPointers_.data()) {
        consoleLines = nullptr;
        consoleRows = consoleColumns = 0;
        outputRow = outputColumn = 0;
    }
}

std::vector<std::string> ConsoleCapture::Lines() const {
    std::vector<std::string> lines;
    for (const auto& row : rows_) {
        std::string line(row.data(), kColumns);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty() || !lines.empty()) lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string ConsoleCapture::Text() const {
    std::string text;
    for (const auto& line : Lines()) text += line + "\n";
    return text;
}

bool ConsoleCapture::Contains(const std::string& text) const {
    return Text().find(text) != std::string::npos;
}

void ConsoleCapture::Clear() {
    // Stops short of the terminator in the last cell.
    for (auto& row : rows_) std::fill(row.begin(), row.begin() + kColumns, ' ');
    outputColumn = 0;
}

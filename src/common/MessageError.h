// Loaders and mode changes that fail throw one of these; the catcher prints
// what() with ConsolePrintf and keeps its previous state.
#pragma once

#include <stdexcept>

class MessageError : public std::runtime_error {
public:
    explicit MessageError(const char* text) : std::runtime_error(text) {}
};

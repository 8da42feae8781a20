// The user's base folders of the XDG convention.
#pragma once

#include <string>

// $variable when it holds an absolute path, else $HOME/underHome (the
// working directory standing in for an unset HOME).
std::string UserFolder(const char* variable, const char* underHome);

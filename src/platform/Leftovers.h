// Files and folders a killed process left behind, told by the process id in
// their names: "<prefix><pid><separator>XXXXXX", the last six characters
// those mkstemp and mkdtemp put in.
#pragma once

#include <functional>
#include <string>

// The name prefix + pid + separator + "XXXXXX", ready for mkstemp/mkdtemp.
std::string LeftoverPattern(const std::string& prefix, char separator);

// Calls remove(path) for each entry of folder whose name has that form and
// whose process no longer runs. Names of running processes, of this one,
// and every other name are left alone.
void ForEachLeftover(const std::string& folder, const std::string& prefix, char separator,
                     const std::function<void(const std::string& path)>& remove);

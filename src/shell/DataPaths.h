// Where the program and its tools look for the archives.
#pragma once

#include <string>

// The bundled demo data directory: the build tree's generated data when the
// running executable lives in the build tree, else the installed share
// directory.
std::string BundledDataDirectory();

// A path made absolute against the working directory, leading "./" steps
// dropped; an absolute path (or one when the working directory is gone)
// comes back unchanged.
std::string AbsolutePath(const std::string& path);

// Finds an existing file named `name` (exactly, or in upper case) in folder;
// returns its path or "" when neither exists.
std::string FindDataFile(const std::string& folder, const std::string& name);

// The group archive the tools use when none is given: the working
// directory's, then the bundled demo data's. "" when none exists.
std::string FindDefaultArchive();

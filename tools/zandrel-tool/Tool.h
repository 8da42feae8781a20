// zandrel-tool: one command per file, each registering itself here.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GroupFile;

struct ToolContext {
    std::string grpPath;                 // --grp, or the archive the search found
    std::unique_ptr<GroupFile> archive;  // opened on first use
    // Opens the archive (once); on failure prints to stderr and returns null.
    GroupFile* Archive();
};

struct ToolCommand {
    const char* name;     // first word: "grp", "art", "map", "render", "kit", ...
    const char* usage;    // lines shown by --help
    int (*run)(ToolContext& context, std::vector<std::string>& args);  // args after the name
};

// Registers a command at static-initialisation time:
//   static ToolRegistration reg{{"grp", "grp list [FILE] ...", RunGrp}};
struct ToolRegistration {
    explicit ToolRegistration(const ToolCommand& command);
};

// Prints "zandrel-tool: message" to standard error and returns 1: the
// command could not be done.
int ToolFail(const std::string& message);
// The same for a usage error (a command line the tool does not take, or a
// value outside its range); returns 2.
int ToolUsage(const std::string& message);

// The group archive at path, or null after saying why not: the file is
// missing or unreadable, or is not a group archive.
std::unique_ptr<GroupFile> OpenToolArchive(const std::string& path);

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

// Prints "zandrel-tool: message" to standard error and returns 1.
int ToolFail(const std::string& message);

/*
 * Finds the command named on the command line and runs it. Each ToolRegistration adds its command
 * to one shared list during static initialisation, so the list is filled before main reads it. The
 * command gets a ToolContext, which opens the group archive when first asked, and its return value
 * becomes the exit status; ToolFail supplies both the message and the status 1.
 */
#include <cstdio>
#include <cstring>

#include "console/Console.h"
#include "data/Groupfile.h"
#include "platform/Terminal.h"
#include "shell/DataPaths.h"
#include "zandrel-tool/Tool.h"

namespace {
// A function-local static is built on first call, so a registration in another file may run before
// this file's own statics are set up.
std::vector<ToolCommand>& Commands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

void PrintHelp() {
    printf("usage: zandrel-tool [--grp FILE] COMMAND ARGS...\n\n"
           "A map, animation, sound or music name is an entry of the archive, or a loose file\n"
           "when the archive has no such entry.\n\ncommands:\n");
    for (const ToolCommand& c : Commands()) printf("%s\n", c.usage);
}
}  // namespace

ToolRegistration::ToolRegistration(const ToolCommand& command) { Commands().push_back(command); }

int ToolFail(const std::string& message) {
    fprintf(stderr, "zandrel-tool: %s\n", message.c_str());
    return 1;
}

// The context keeps ownership of the returned archive. A failure leaves archive null, so a later
// call tries again.
GroupFile* ToolContext::Archive() {
    if (archive) return archive.get();
    if (grpPath.empty()) grpPath = FindDefaultArchive();
    if (grpPath.empty()) {
        ToolFail("no group archive found (give one with --grp FILE)");
        return nullptr;
    }
    auto opened = std::make_unique<GroupFile>();
    if (!opened->Open(grpPath.c_str())) {
        ToolFail("cannot open group archive " + grpPath);
        return nullptr;
    }
    archive = std::move(opened);
    return archive.get();
}

int main(int argc, char** argv) {
    ToolContext context;
    int i = 1;
    // Options end at the first other word; a --grp after the command name goes to the command.
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--grp") == 0 && i + 1 < argc) {
            context.grpPath = argv[++i];
        } else if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            PrintHelp();
            return 0;
        } else {
            break;
        }
    }
    if (i >= argc) {
        PrintHelp();
        return 1;
    }
    for (const ToolCommand& c : Commands()) {
        if (strcmp(c.name, argv[i]) == 0) {
            // The loaders report through the console: its rows go to
            // standard error, one line each, as the program's line mode
            // writes them.
            consoleInWindow = 0;
            TerminalOpenLines(-1, stderr);
            ConsoleSetup(nullptr, 0, 0, nullptr);
            std::vector<std::string> args(argv + i + 1, argv + argc);
            // The status is held back so that the last console line is finished and the terminal
            // closed before leaving.
            const int status = c.run(context, args);
            ConsoleEndOutputLine();
            TerminalClose();
            return status;
        }
    }
    return ToolFail(std::string("unknown command '") + argv[i] + "' (see --help)");
}

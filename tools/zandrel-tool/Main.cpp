/*
 * Runs the command line: options first, then one command looked up by name in a table. The table
 * is filled by ToolRegistration objects as they are constructed, so a command has to be registered
 * before main searches for it. The command gets a ToolContext, which opens the group archive only
 * when asked, and its return value becomes the exit code. Messages go to standard error through
 * ToolFail and ToolUsage, whose results, 1 and 2, can be returned directly.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/Console.h"
#include "data/GroupFile.h"
#include "platform/Terminal.h"
#include "shell/DataPaths.h"
#include "zandrel-tool/Tool.h"

namespace {
std::vector<ToolCommand>& Commands() {
    // Local to the function, so it is constructed at the first call. Registrations from static
    // objects in other source files can then run in any order.
    static std::vector<ToolCommand> commands;
    return commands;
}

void PrintHelp(FILE* out) {
    fprintf(out, "usage: zandrel-tool [--grp FILE] COMMAND ARGS...\n"
                 "       zandrel-tool --help | --version\n\n"
                 "A map, animation, sound or music name is an entry of the archive, or a loose file\n"
                 "when the archive has no such entry. Exit code 1: the command could not be done;\n"
                 "2: the command line is wrong.\n\ncommands:\n");
    for (const ToolCommand& c : Commands()) fprintf(out, "%s\n", c.usage);
}
}  // namespace

ToolRegistration::ToolRegistration(const ToolCommand& command) { Commands().push_back(command); }

int ToolFail(const std::string& message) {
    fprintf(stderr, "zandrel-tool: %s\n", message.c_str());
    return 1;
}

int ToolUsage(const std::string& message) {
    ToolFail(message);
    return 2;
}

std::unique_ptr<GroupFile> OpenToolArchive(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        ToolFail("cannot open group archive " + path + ": " + strerror(errno));
        return nullptr;
    }
    // Tested separately because on some systems fopen opens a folder for reading without an error.
    if (S_ISDIR(st.st_mode)) {
        ToolFail(path + " is a folder, not a group archive");
        return nullptr;
    }
    // A trial open, closed again at once: it gives errno for the message, such as a missing
    // permission, before the archive class reads the file.
    if (FILE* f = fopen(path.c_str(), "rb")) {
        fclose(f);
    } else {
        ToolFail("cannot open group archive " + path + ": " + strerror(errno));
        return nullptr;
    }
    auto archive = std::make_unique<GroupFile>();
    if (!archive->Open(path.c_str())) {
        ToolFail(path + " is not a group archive");
        return nullptr;
    }
    return archive;
}

GroupFile* ToolContext::Archive() {
    // Opened once and kept by the context, which owns it; callers get a bare pointer. After a
    // failure nothing is kept but the path, so another call tries again and reports again.
    if (archive) return archive.get();
    if (grpPath.empty()) grpPath = FindDefaultArchive();
    if (grpPath.empty()) {
        ToolFail("no group archive found (give one with --grp FILE)");
        return nullptr;
    }
    archive = OpenToolArchive(grpPath);
    return archive.get();
}

int main(int argc, char** argv) {
    ToolContext context;
    int i = 1;
    // Options count only before the command; the first argument without a dash ends the loop. If
    // --grp is repeated, the last one holds.
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--grp") == 0) {
            if (i + 1 >= argc) return ToolUsage("option --grp needs a FILE (see --help)");
            context.grpPath = argv[++i];
        } else if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            PrintHelp(stdout);
            return 0;
        } else if (strcmp(argv[i], "--version") == 0) {
            printf("zandrel-tool %s\n", ZANDREL_VERSION);
            return 0;
        } else if (argv[i][0] == '-') {
            return ToolUsage(std::string("unknown option '") + argv[i] + "' (see --help)");
        } else {
            break;
        }
    }
    if (i >= argc) {
        PrintHelp(stderr);
        return 2;
    }
    for (const ToolCommand& c : Commands()) {
        if (strcmp(c.name, argv[i]) == 0) {
            // The loaders report through the console: its rows go to
            // standard error, one line each, as the program's line mode
            // writes them.
            consoleInWindow = 0;
            TerminalOpenLines(-1, stderr);
            ConsoleSetup(nullptr, 0, 0, nullptr);
            // Everything after the command name goes to the command unread, options included.
            std::vector<std::string> args(argv + i + 1, argv + argc);
            // The status is held back so that the output line is ended and the terminal closed
            // whether or not the command succeeded.
            const int status = c.run(context, args);
            ConsoleEndOutputLine();
            TerminalClose();
            return status;
        }
    }
    return ToolUsage(std::string("unknown command '") + argv[i] + "' (see --help)");
}

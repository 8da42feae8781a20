// grp list | extract | pack: look into group archives and make new ones.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/GroupFile.h"
#include "kit/ByteWriter.h"
#include "kit/GrpWriter.h"
#include "zandrel-tool/Tool.h"

namespace {
// stat follows symbolic links, so a link to a regular file counts as one; a path that does not
// exist gives false.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The archive named on the command line, or the one the tool found.
GroupFile* OpenArchive(ToolContext& context, const std::string& path, std::unique_ptr<GroupFile>& own) {
    // An opened file is owned by own, so the returned pointer is good only while the caller keeps
    // own. The tool's own archive leaves own empty. Callers check for null.
    if (path.empty()) return context.Archive();
    own = OpenToolArchive(path);
    return own.get();
}

std::vector<std::string> Keys(GroupFile& g) {
    // Each record is 13 bytes, a name of up to 12 characters and its terminator. The extra record
    // keeps the buffer from being empty when there are no entries.
    std::vector<char> records(static_cast<size_t>(g.KeyCount()) * 13 + 13);
    int n = g.ListEntries(records.data());
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.emplace_back(records.data() + 13 * i);
    return keys;
}

// An entry name as it may be shown on a terminal: control characters,
// bytes above 126 and the backslash escaped.
std::string Printable(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        // Doubling the backslash keeps the output unambiguous: a name that really contains the
        // text \x1b is told apart from one with the escape character.
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c > 0x7e) {
            // Backslash, x, two hex digits and the terminator.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A name that is safe as a file name in the output folder.
bool SafeFileName(const std::string& name) {
    // These names mean a folder, not a file. Refusing the slash below keeps an entry from naming a
    // path in some other folder.
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Writes the bytes as a new file and renames it to folder/name. Nothing
// already at that name is followed: a symbolic link there is replaced, not
// written through.
bool WriteExtracted(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                    std::string* error) {
    // The temporary file is made in the output folder itself because rename cannot cross file
    // systems. mkstemp replaces the X characters in place, so temp then holds the real name.
    std::string temp = folder + "/.extract-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    // write may take fewer bytes than it is given, so the loop goes on from where it stopped. An
    // empty entry skips the loop and still becomes an empty file.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // mkstemp creates the file for its owner only; this lets others read it.
    const bool written = done == bytes.size() && fchmod(fd, 0644) == 0;
    // Saved now because close may change errno.
    const int writeErrno = errno;
    // close comes first in the condition so that the descriptor is released even when writing
    // failed.
    if (close(fd) != 0 || !written) {
        *error = strerror(written ? errno : writeErrno);
        unlink(temp.c_str());
        return false;
    }
    // The complete file takes the name in one step, so a failure before this leaves an older file
    // of that name as it was.
    if (rename(temp.c_str(), (folder + "/" + name).c_str()) != 0) {
        *error = strerror(errno);
        unlink(temp.c_str());
        return false;
    }
    return true;
}

int List(ToolContext& context, std::vector<std::string>& args) {
    if (args.size() > 1) return ToolUsage("usage: grp list [FILE]");
    std::unique_ptr<GroupFile> own;
    GroupFile* g = OpenArchive(context, args.empty() ? "" : args[0], own);
    if (!g) return 1;
    for (const std::string& key : Keys(*g))
        printf("%-12s %10d\n", Printable(key).c_str(), g->EntrySize(key.c_str()));
    return 0;
}

int Extract(ToolContext& context, std::vector<std::string>& args) {
    if (args.size() > 2) return ToolUsage("usage: grp extract [FILE] [OUTDIR]");
    // A single argument can mean either thing: an existing regular file is taken as the archive,
    // anything else as the output folder.
    std::string file, outDir = ".";
    if (args.size() == 2) {
        file = args[0];
        outDir = args[1];
    } else if (args.size() == 1) {
        (IsRegularFile(args[0]) ? file : outDir) = args[0];
    }
    std::unique_ptr<GroupFile> own;
    GroupFile* g = OpenArchive(context, file, own);
    if (!g) return 1;
    std::error_code ec;
    // Creates missing parents too, and a folder that already exists is no error.
    std::filesystem::create_directories(outDir, ec);
    if (ec) return ToolFail("cannot create " + outDir + ": " + ec.message());
    int failures = 0;
    // One bad entry does not stop the rest; it is reported, counted and turned into exit status 1
    // at the end.
    for (const std::string& key : Keys(*g)) {
        if (!SafeFileName(key)) {
            fprintf(stderr, "zandrel-tool: skipping entry '%s': not a usable file name\n", Printable(key).c_str());
            ++failures;
            continue;
        }
        // A negative size becomes 0, since converting it to size_t would ask for an enormous
        // buffer.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, g->EntrySize(key.c_str()))));
        // This text is shown when reading fails; WriteExtracted replaces it when the writing is at
        // fault.
        std::string error = "the entry cannot be read";
        if (!g->ReadWholeEntry(key.c_str(), bytes.data()) || !WriteExtracted(outDir, key, bytes, &error)) {
            fprintf(stderr, "zandrel-tool: cannot extract %s: %s\n", Printable(key).c_str(), error.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

// All inputs are read into memory before the output is written, so an unreadable file ends the
// command with OUT untouched.
int Pack(ToolContext&, std::vector<std::string>& args) {
    if (args.size() < 2) return ToolUsage("usage: grp pack OUT FILE...");
    std::vector<KitEntry> entries;
    for (size_t i = 1; i < args.size(); ++i) {
        // Only the last part of the path is stored: maps/E1.MAP becomes E1.MAP. A path ending in a
        // slash gives an empty name and is refused.
        std::string name = std::filesystem::path(args[i]).filename().string();
        if (name.empty() || name.size() > 12) return ToolFail("entry names hold 1 to 12 characters: " + name);
        std::ifstream in(args[i], std::ios::binary);
        if (!in) return ToolFail("cannot read " + args[i]);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The largest value of a signed 32-bit integer.
        if (bytes.size() > 0x7FFFFFFF) return ToolFail("too large for an archive entry: " + args[i]);
        entries.push_back({name, std::move(bytes)});
    }
    if (!WriteFileBytes(args[0], WriteGrp(entries))) return ToolFail("cannot write " + args[0]);
    return 0;
}

int RunGrp(ToolContext& context, std::vector<std::string>& args) {
    if (args.empty()) return ToolUsage("usage: grp list|extract|pack ...");
    // A copy, because the erase below shifts the arguments. The handlers then see only their own,
    // starting at args[0].
    std::string sub = args[0];
    args.erase(args.begin());
    if (sub == "list") return List(context, args);
    if (sub == "extract") return Extract(context, args);
    if (sub == "pack") return Pack(context, args);
    return ToolUsage("unknown grp command '" + sub + "'");
}

ToolRegistration reg{{"grp",
                      "  grp list [FILE]            list the entries of an archive (name and size)\n"
                      "  grp extract [FILE] [OUTDIR]\n"
                      "                             unpack every entry into OUTDIR (default: .)\n"
                      "  grp pack OUT FILE...       pack files into a new archive",
                      RunGrp}};
}  // namespace

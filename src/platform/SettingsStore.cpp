/*
 * Keeps the settings file as a list of raw lines, so comments, sections and unknown lines survive
 * a save. Load fills lines_ through Parse and remembers the path; it has to come before Save, as
 * it alone sets path_. The readers and Set look a name up with Find, and strings pass through
 * Encode on writing and Decode on reading. Save and RemoveLeftoverTemps both use RealTarget and
 * TempPrefix, so the names one makes are those the other finds.
 */
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

#include "common/Numbers.h"
#include "platform/Leftovers.h"
#include "platform/NewFile.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Strings are stored with \\, \n and \r escaped so that no value can break
// the line structure, and with blanks and tabs at either end as \s and \t,
// which reading would otherwise trim away.
std::string Encode(const std::string& s) {
    // For " a b " first is 1 and last is 3, so both ends become \s and the middle blank stays:
    // "\sa b\s". In a string of blanks only, first is npos and every character counts as an edge.
    size_t first = s.find_first_not_of(" \t"), last = s.find_last_not_of(" \t");
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool edge = first == std::string::npos || i < first || i > last;
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (edge && c == ' ') out += "\\s";
        else if (edge && c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// A backslash before a character other than n, r, s or t gives that character, so a doubled one
// becomes one; a single backslash at the very end is kept.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 's' ? ' ' : n == 't' ? '\t' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The name of a "name=value" line, "" for other lines.
std::string NameOf(const std::string& line) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') return "";
    // The first '=' splits, so a=b=c is the name a with the value b=c.
    size_t eq = t.find('=');
    return eq == std::string::npos ? "" : Trim(t.substr(0, eq));
}

// Expects a line with '=', which a line has if NameOf found a name in it.
std::string ValueOf(const std::string& line) {
    size_t eq = line.find('=');
    return Trim(line.substr(eq + 1));
}

// The temporary files of a settings file are "<name>.<pid>.XXXXXX".
std::string TempPrefix(const std::string& target) {
    size_t slash = target.find_last_of('/');
    return (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
}

// The folder and the real path of the file the settings path names.
std::string RealTarget(const std::string& path) {
    std::string target = path;
    // realpath fails for a file that does not exist yet; the path then stays as given. Its buffer
    // comes from malloc, hence the free.
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        free(real);
    }
    return target;
}

bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = folder.find_last_of('/');
    // Parents come first: for /a/b this makes /a, where slash is 0 and the recursion ends, and
    // then b in it.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}
}  // namespace

std::string DefaultSettingsPath() { return UserFolder("XDG_CONFIG_HOME", ".config") + "/zandrel/zandrel.ini"; }

bool SettingsStore::Load(const std::string& path, std::string* why) {
    // Set even if reading fails, so a later Save goes to this path.
    path_ = path;
    lines_.clear();
    std::string text, reason;
    switch (ReadRegularFile(path.c_str(), kMaxFileBytes, text, reason)) {
        case RegularFileRead::Missing: return true;
        case RegularFileRead::Refused:
            if (why) *why = reason;
            return false;
        case RegularFileRead::Ok: break;
    }
    Parse(text);
    return true;
}

void SettingsStore::RemoveLeftoverTemps(const std::string& path) {
    std::string target = RealTarget(path);
    size_t slash = target.find_last_of('/');
    // For a file right in the root the folder is "/", since an empty one would mean the current
    // folder.
    ForEachLeftover(slash == std::string::npos ? "" : target.substr(0, slash == 0 ? 1 : slash), TempPrefix(target), '.',
                    [](const std::string& leftover) {
                        struct stat st;
                        // lstat does not follow links, so a link or a folder of a matching name
                        // stays.
                        if (lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(leftover.c_str());
                    });
}

void SettingsStore::Parse(const std::string& text) {
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
}

std::string SettingsStore::Text() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
}

int SettingsStore::Find(const char* name) const {
    // Value names ignore case, as the registry's do; the last line wins.
    for (int i = static_cast<int>(lines_.size()) - 1; i >= 0; --i)
        if (strcasecmp(NameOf(lines_[static_cast<size_t>(i)]).c_str(), name) == 0) return i;
    return -1;
}

bool SettingsStore::ValueExists(const char* name) const { return Find(name) >= 0; }

std::string SettingsStore::RawValue(const char* name) const {
    int i = Find(name);
    return i < 0 ? "" : ValueOf(lines_[static_cast<size_t>(i)]);
}

SettingsStore::Read SettingsStore::ReadInteger(const char* name, int32_t& value) const {
    int i = Find(name);
    if (i < 0) return Read::Missing;
    long long v = 0;
    if (!ParseInteger(ValueOf(lines_[static_cast<size_t>(i)]), INT32_MIN, INT32_MAX, v)) return Read::Damaged;
    value = static_cast<int32_t>(v);
    return Read::Ok;
}

bool SettingsStore::ReadString(const char* name, std::string& value) const {
    int i = Find(name);
    if (i < 0) return false;
    value = Decode(ValueOf(lines_[static_cast<size_t>(i)]));
    return true;
}

void SettingsStore::Set(const char* name, const std::string& encoded) {
    std::string line = std::string(name) + "=" + encoded;
    int i = Find(name);
    if (i >= 0) {
        lines_[static_cast<size_t>(i)] = line;
        return;
    }
    if (lines_.empty()) lines_.push_back("[Zandrel]");
    lines_.push_back(line);
}

void SettingsStore::WriteInteger(const char* name, int32_t value) { Set(name, std::to_string(value)); }

void SettingsStore::WriteString(const char* name, const std::string& value) { Set(name, Encode(value)); }

bool SettingsStore::Save(std::string& error) const {
    // Write through a symbolic link to the file it names.
    std::string target = RealTarget(path_);
    struct stat st;
    // target is already resolved, so a link seen here is one realpath could not follow, such as
    // one naming no file; it is refused too.
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = "cannot write " + target + ": not a regular file";
        return false;
    }
    // Without a slash this is npos; slash + 1 below then wraps to 0 and the temporary name gets no
    // folder part.
    size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash);
    if (!MakeFolders(folder)) {
        error = "cannot make the folder " + folder + ": " + strerror(errno);
        return false;
    }
    // The temporary name carries this process's id, so that one left by a
    // killed run can be told from another running instance's.
    std::string temp = target.substr(0, slash + 1) + LeftoverPattern(TempPrefix(target), '.');
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write in " + (folder.empty() ? std::string(".") : folder) + ": " + strerror(errno);
        return false;
    }
    std::string text = Text();
    // mkstemp makes the file readable by its owner only; without this the rename would put that
    // mode on the settings.
    fchmod(fd, stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    // The data must be on disk before the rename, or a crash could leave the settings name with an
    // incomplete file.
    bool ok = WriteAllBytes(fd, text.data(), text.size()) && fsync(fd) == 0;
    // close may overwrite errno, and the message below needs that of the first failure.
    int savedErrno = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        error = "cannot write " + target + ": " + strerror(savedErrno);
    }
    return ok;
}

// The per-user settings file standing in for the program's registry key:
// "name=value" lines (an optional [section] line and # comments are kept
// but not read). Read once at start, written once at close; writing goes to
// a temporary file in the same folder that is then renamed over the old
// one, so the file is always either the old or the new one, whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/zandrel/zandrel.ini, or ~/.config/zandrel/zandrel.ini.
std::string DefaultSettingsPath();

class SettingsStore {
public:
    enum class Read { Missing, Ok, Damaged };

    // A settings file larger than this is not read.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Reads the file; a missing file is an empty store. False (an empty
    // store, and why saying so) when something of the name exists but
    // cannot be read, is not a regular file or is larger than kMaxFileBytes.
    bool Load(const std::string& path, std::string* why = nullptr);
    const std::string& Path() const { return path_; }
    // Removes the temporary files that runs killed while saving the
    // settings file at path left beside it.
    static void RemoveLeftoverTemps(const std::string& path);
    // The store from the text of a file, and back; the path stays as it is.
    void Parse(const std::string& text);
    std::string Text() const;

    bool ValueExists(const char* name) const;
    // Damaged: the value exists but is not a 32-bit integer; value is kept.
    Read ReadInteger(const char* name, int32_t& value) const;
    bool ReadString(const char* name, std::string& value) const;
    // The text of a value as the file holds it ("" when missing).
    std::string RawValue(const char* name) const;

    void WriteInteger(const char* name, int32_t value);
    void WriteString(const char* name, const std::string& value);

    // Writes the file atomically, making its folder when needed; what is
    // not a regular file is never replaced. On failure the old file stays
    // as it was and error says why.
    bool Save(std::string& error) const;

private:
    int Find(const char* name) const;
    void Set(const char* name, const std::string& encoded);

    std::string path_;
    std::vector<std::string> lines_;
};

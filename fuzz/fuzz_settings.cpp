// Any bytes as the settings file, all in memory: reading the form's values
// must neither crash nor leave a value the program cannot start with, and
// what the store writes must read back as written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SettingsStore.h"
#include "shell/Settings.h"

namespace {
using Values = IntegerSettingValues;

void Check(bool condition) {
    if (!condition) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SettingsStore store;
    store.Parse(text);
    Values read;
    ReadIntegerSettings(store, read.Places());
    Check(read.v[0] >= 1 && read.v[0] <= 8192 && read.v[1] >= 1 && read.v[1] <= 8192);
    Check(read.v[2] == 0 || read.v[2] == 16 || read.v[2] == 32);
    Check(read.v[3] >= 0 && read.v[3] <= 2);
    std::string directory;
    store.ReadString("directory", directory);

    // Written back as at close, with the input itself as the directory: the
    // new text holds exactly those values, whatever else the file held.
    Values written;
    for (int i = 0; i < 8; ++i) written.v[i] = read.v[i] ^ static_cast<int32_t>(size * 2654435761u);
    WriteIntegerSettings(store, written.Places());
    store.WriteString("directory", text);
    SettingsStore again;
    again.Parse(store.Text());
    for (const IntegerSetting& s : written.Places()) {
        int32_t value = 0;
        Check(again.ReadInteger(s.name, value) == SettingsStore::Read::Ok && value == *s.place);
    }
    std::string back;
    Check(again.ReadString("directory", back) && back == text);
    return 0;
}

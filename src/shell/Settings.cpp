#include "shell/Settings.h"

#include "console/Console.h"
#include "platform/SettingsStore.h"

void ReadIntegerSettings(const SettingsStore& store, const IntegerSettings& settings) {
    for (const IntegerSetting& s : settings) {
        if (store.ReadInteger(s.name, *s.place) == SettingsStore::Read::Damaged)
            ConsolePrintf("Setting %s is not a number (\"%.40s\"), using %d\n", s.name, store.RawValue(s.name).c_str(),
                          *s.place);
    }
}

void WriteIntegerSettings(SettingsStore& store, const IntegerSettings& settings) {
    for (const IntegerSetting& s : settings) store.WriteInteger(s.name, *s.place);
}

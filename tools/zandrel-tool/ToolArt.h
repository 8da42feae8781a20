// The palette and the art of an archive, loaded for a command as start-up
// loads them. Every refusal is said on standard error: the loaders' console
// lines and the tool's own.
#pragma once

class Art;
class GroupFile;

// Stores the 768 bytes at `offset` of `entry` as palette `slot`; false,
// after saying why, when the entry is missing or too short.
bool LoadToolPalette(GroupFile* archive, Art& art, int slot, const char* entry, int offset = 0);

// Indexes every art file of the archive. Returns how many art files were
// not loaded (refused, or left after a refusal that stopped the loading).
int LoadToolArt(GroupFile* archive, Art& art);

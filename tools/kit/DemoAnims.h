// The demo world's films: "LOGO.ANM" (the intro, and at frame 30 the menu
// background), "DEVORAZ.ANM" (the console background) and "KILN.ANM".
#pragma once

#include <string>
#include <vector>

#include "kit/AnmWriter.h"
#include "kit/GrpWriter.h"

struct NamedFilm {
    std::string entry;
    AnmFilm film;
};

std::vector<NamedFilm> BuildDemoFilms();
std::vector<KitEntry> EncodeFilms(const std::vector<NamedFilm>& films, AnmOpCounts* counts = nullptr);

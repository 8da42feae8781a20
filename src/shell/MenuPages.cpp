// The eight menu pages with their initial values.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/GameData.h"
#include "shell/Menu.h"
#include "shell/MenuActions.h"
#include "shell/VideoModes.h"

namespace {
// The text items' buffers: 35 characters for the address, 31 for the name.
char serverAddress[36] = "";
// Edited in place through the text items of connectMenu and startServerMenu, which pass sizeof as
// textSize, so that size includes the terminator.
char serverName[32] = "Untitled";
}  // namespace

// The layout shared by the pages: entry 0 is the heading, the selectable items follow, and a null
// caption ends the page. The heading's caption here is an empty string, not null, so loops that
// stop at a null caption still pass over it.
MenuItem mainMenu[] = {
    {"", nullptr, kMainBannerTile, kOneColumn, 0},
    {"NEW GAME", OpenEpisodePage, 48, kMenuCommand, 0},
    {"MULTIPLAYER", OpenMultiplayerPage, 64, kMenuCommand, 0},
    {"OPTIONS", OpenOptionsPage, 80, kMenuCommand, 0},
    {"LOAD GAME", DoNothing, 96, kMenuCommand, 0},
    {"HELP", DoNothing, 112, kMenuCommand, 0},
    {"QUIT", CloseProgram, 128, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

MenuItem inGameMenu[] = {
    {"", nullptr, kMainBannerTile, kOneColumn, 0},
    {"NEW GAME", OpenEpisodePage, 48, kMenuCommand, 0},
    {"MULTIPLAYER", OpenMultiplayerPage, 64, kMenuCommand, 0},
    {"SAVE GAME", DoNothing, 80, kMenuCommand, 0},
    {"LOAD GAME", DoNothing, 96, kMenuCommand, 0},
    {"OPTIONS", OpenOptionsPage, 112, kMenuCommand, 0},
    {"HELP", DoNothing, 128, kMenuCommand, 0},
    {"QUIT TO TITLE", BackToTitle, 144, kMenuCommand, 0},
    {"QUIT GAME", CloseProgram, 160, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

MenuItem episodeMenu[] = {
    {"SELECT AN EPISODE", nullptr, kPageBannerTile, kOneColumn, 0},
    {episodeCaptions[0], ChooseEpisode1, 48, kMenuCommand, 0},
    {episodeCaptions[1], ChooseEpisode2, 68, kMenuCommand, 0},
    {episodeCaptions[2], ChooseEpisode3, 88, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

MenuItem skillMenu[] = {
    {"SELECT SKILL", nullptr, kPageBannerTile, kOneColumn, 0},
    {skillCaptions[0], StartSkill1, 60, kMenuCommand, 0},
    {skillCaptions[1], StartSkill2, 80, kMenuCommand, 0},
    {skillCaptions[2], StartSkill3, 100, kMenuCommand, 0},
    {skillCaptions[3], StartSkill4, 120, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

// The values here are what ResetMenuPages returns to. Driver 2 shows as SOFTWARE in MenuValueText.
// BIT DEPTH starts as kMenuDisabled, a kind for which the left and right keys do nothing and
// MenuValueText gives no text.
MenuItem optionsMenu[] = {
    {"OPTIONS", nullptr, kPageBannerTile, kTwoColumns, 172},
    {"WINDOWED", WindowSwitch, 48, kMenuYesNo, 1},
    {"RESOLUTION", ApplyMode, 64, kMenuVideoMode, 0},
    {"BIT DEPTH", DepthSwitch, 80, kMenuDisabled, 0},
    {"DRIVER", RendererSwitch, 96, kMenuRenderer, 2},
    {"SOUND", SoundSwitch, 112, kMenuOnOff, 1},
    {"MUSIC", MusicSwitch, 128, kMenuOnOff, 1},
    {nullptr, nullptr, 0, 0, 0},
};

MenuItem multiplayerMenu[] = {
    {"MULTIPLAYER", nullptr, kPageBannerTile, kOneColumn, 0},
    {"FIND SERVERS", DoNothing, 48, kMenuCommand, 0},
    {"CONNECT TO SERVER", OpenConnectPage, 68, kMenuCommand, 0},
    {"START NEW SERVER", OpenStartServerPage, 88, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

// The text and port items have no action: their values change through MenuKey and MenuTypeChar,
// and Return on them only records the item in menuItem.
MenuItem connectMenu[] = {
    {"CONNECT TO SERVER", nullptr, kPageBannerTile, kTwoColumns, 100},
    {"IP", nullptr, 60, kMenuText, 0, serverAddress, sizeof serverAddress},
    {"PORT", nullptr, 80, kMenuPort, 1234},
    {"CONNECT AND JOIN GAME", DoNothing, 100, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

MenuItem startServerMenu[] = {
    {"START SERVER", nullptr, kPageBannerTile, kTwoColumns, 152},
    {"NAME", nullptr, 48, kMenuText, 0, serverName, sizeof serverName},
    {"LIST OF MAPS TO CYCLE", DoNothing, 64, kMenuCommand, 0},
    {"GAME OPTIONS", DoNothing, 80, kMenuCommand, 0},
    {"PLAYERS", nullptr, 96, kMenuPlayers, 16},
    {"PUBLIC", FlipValue, 112, kMenuYesNo, 1},
    {"DEDICATED", FlipValue, 128, kMenuYesNo, 0},
    {"PORT", nullptr, 144, kMenuPort, 1234},
    {"START NEW SERVER", DoNothing, 160, kMenuCommand, 0},
    {nullptr, nullptr, 0, 0, 0},
};

// CaptureMenuPages and ResetMenuPages both go by the position in this table, so a page's index
// here is also its index in initialPages. A page left out of the table could neither be found by
// name nor be reset.
const MenuPageName menuPages[kMenuPageCount] = {
    {"main", mainMenu},       {"ingame", inGameMenu},           {"episode", episodeMenu},
    {"skill", skillMenu},     {"options", optionsMenu},         {"multiplayer", multiplayerMenu},
    {"connect", connectMenu}, {"server", startServerMenu},
};

// The name must match exactly, case included; an unknown one gives null, which the caller has to
// check before using the page.
MenuItem* FindMenuPage(const char* name) {
    for (const MenuPageName& p : menuPages)
        if (strcmp(p.name, name) == 0) return p.page;
    return nullptr;
}

// Counts from entry 1 up to the null caption, leaving out heading and terminator, so valid cursors
// run from 0 to the result minus 1. For mainMenu the result is 6, and cursor 5 is QUIT.
int MenuItemCount(const MenuItem* page) {
    int count = 0;
    while (page[count + 1].caption) ++count;
    return count;
}

void MenuValueText(const MenuItem& item, bool highlighted, char* out, int outSize) {
    static const char* const rendererNames[3] = {"DIRECT3D", "OPENGL", "SOFTWARE"};
    const int v = item.itemValue;
    // Kinds without a value, and values out of range, leave this empty string as the result. The
    // write is unconditional, so outSize must be at least 1.
    out[0] = '\0';
    switch (item.itemKind) {
        case kMenuYesNo: snprintf(out, outSize, "%s", v ? "YES" : "NO"); break;
        case kMenuOnOff: snprintf(out, outSize, "%s", v ? "ON" : "OFF"); break;
        case kMenuVideoMode:
            // A value outside the list (no list yet) shows nothing rather
            // than reading past it.
            if (v >= 0 && v < videoModeCount) snprintf(out, outSize, "%dX%d", videoModes[v][0], videoModes[v][1]);
            break;
        case kMenuBitDepth: snprintf(out, outSize, "%s", v ? "32" : "16"); break;
        case kMenuRenderer:
            if (v >= 0 && v < 3) snprintf(out, outSize, "%s", rendererNames[v]);
            break;
        // The underscore marks the typing position on the highlighted item: "Untitled" becomes
        // "Untitled_". A missing buffer counts as empty text.
        case kMenuText: snprintf(out, outSize, highlighted ? "%s_" : "%s", item.text ? item.text : ""); break;
        case kMenuPlayers:
        case kMenuPort: snprintf(out, outSize, "%d", v); break;
        default: break;
    }
}

namespace {
// The pages as the program starts, for ResetMenuPages.
struct InitialItem {
    int32_t kind;
    int32_t value;
    std::string text;
};

// Copies kind, value and text of each entry, heading included, up to the null caption. The text
// goes into a std::string because the item's own buffer is overwritten as the player types.
std::vector<std::vector<InitialItem>> CaptureMenuPages() {
    std::vector<std::vector<InitialItem>> pages;
    for (const MenuPageName& p : menuPages) {
        std::vector<InitialItem> items;
        for (const MenuItem* item = p.page; item->caption; ++item)
            items.push_back({item->itemKind, item->itemValue, item->text ? item->text : ""});
        pages.push_back(std::move(items));
    }
    return pages;
}

// Objects at namespace scope in one source file are initialised in the order of their definitions,
// so the pages and text buffers above already hold their starting values when this copy is made.
// Keep it below them.
const std::vector<std::vector<InitialItem>> initialPages = CaptureMenuPages();
}  // namespace

// Puts kinds, values and texts back to the captured state, writing into the existing entries so
// that pointers to pages and items stay valid. Captions and actions are not captured and stay as
// they are.
void ResetMenuPages() {
    for (int i = 0; i < kMenuPageCount; ++i) {
        MenuItem* item = menuPages[i].page;
        // Item and copy advance together from the heading on, which relies on no page gaining or
        // losing entries after the capture.
        for (const InitialItem& initial : initialPages[i]) {
            item->itemKind = initial.kind;
            item->itemValue = initial.value;
            // Items without a buffer were captured with an empty text and are skipped here. The
            // copy is bounded by textSize and always terminated.
            if (item->text) snprintf(item->text, item->textSize, "%s", initial.text.c_str());
            ++item;
        }
    }
}

// The menu pages: static tables of items, the first row of each being the
// page's header. The item values are program-wide and outlive every visit
// to a page; three of them are also settings (DRIVER, SOUND, MUSIC).
#pragma once

#include <cstdint>

class TForm1;

// One row of a page. In the header row the fields mean: caption the page
// title, row the banner tile, itemKind the layout (0 one column, 1 two
// columns), itemValue the x of the value column.
struct MenuItem {
    const char* caption;  // null ends the page
    void (*action)(TForm1& form);  // run on the form the item is chosen on; may be null
    int32_t row;          // y on the virtual screen
    int32_t itemKind;
    int32_t itemValue;
    // Text items (kind 7) edit this buffer of textSize bytes, the
    // terminator included, in place of a value.
    char* text = nullptr;
    int32_t textSize = 0;
};

enum MenuKind : int32_t {
    kMenuCommand = 0,
    kMenuDisabled = 1,
    kMenuYesNo = 2,
    kMenuOnOff = 3,
    kMenuVideoMode = 4,
    kMenuBitDepth = 5,
    kMenuRenderer = 6,
    kMenuText = 7,
    kMenuPlayers = 8,
    kMenuPort = 9,
};

enum MenuLayout : int32_t { kOneColumn = 0, kTwoColumns = 1 };

extern MenuItem mainMenu[];
extern MenuItem inGameMenu[];
extern MenuItem episodeMenu[];
extern MenuItem skillMenu[];
extern MenuItem optionsMenu[];
extern MenuItem multiplayerMenu[];
extern MenuItem connectMenu[];
extern MenuItem startServerMenu[];

// The options items others read and set (start-up, settings, actions).
inline MenuItem& WindowedItem() { return optionsMenu[1]; }
inline MenuItem& ResolutionItem() { return optionsMenu[2]; }
inline MenuItem& BitDepthItem() { return optionsMenu[3]; }
inline MenuItem& DriverItem() { return optionsMenu[4]; }
inline MenuItem& SoundItem() { return optionsMenu[5]; }
inline MenuItem& MusicItem() { return optionsMenu[6]; }

// Every page by a short name, for the tools and the tests.
struct MenuPageName {
    const char* name;
    MenuItem* page;
};
constexpr int kMenuPageCount = 8;
extern const MenuPageName menuPages[kMenuPageCount];
// The page of that name, or null.
MenuItem* FindMenuPage(const char* name);

// Puts every item back to its value at start (one form per run; tests
// make several).
void ResetMenuPages();

// Items below the header, up to the null caption.
int MenuItemCount(const MenuItem* page);

// The value column's text of an item; empty for kinds without a value.
// `highlighted` adds the text cursor to a text item.
void MenuValueText(const MenuItem& item, bool highlighted, char* out, int outSize);

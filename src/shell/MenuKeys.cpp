// The menu keys, text editing and the page stack.
#include <algorithm>
#include <cstring>

#include "shell/GameData.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"

namespace {
// value + step, wrapping over 0 .. count - 1.
int Wrap(int value, int step, int count) {
    // An empty page (count 0) leaves the value alone. Overshoot lands on the opposite end rather
    // than being taken modulo, which suits steps of one: Wrap(0, -1, 7) gives 6 and Wrap(6, 1, 7)
    // gives 0.
    if (count <= 0) return value;
    value += step;
    if (value < 0) return count - 1;
    if (value >= count) return 0;
    return value;
}

bool TypedIntoText(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    for (const char* p = " .,'!?:;/%"; *p; ++p)
        if (c == *p) return true;
    return false;
}

void DeleteLastCharacter(MenuItem& item) {
    if (!item.text) return;
    const size_t length = strlen(item.text);
    if (length > 0) item.text[length - 1] = '\0';
}
}  // namespace

// Pushes the current page and cursor, then switches to the new page; VK_ESCAPE in MenuKey pops the
// same pair. A request with the stacks full is dropped, which keeps the writes inside their four
// slots.
void TForm1::OpenMenuPage(MenuItem* page, int cursor) {
    // The page tree is at most three pages deep; the stacks hold four.
    if (menuDepth >= 4) return;
    menuStack[menuDepth] = menu;
    cursorStack[menuDepth] = menuCursor;
    ++menuDepth;
    menu = page;
    menuCursor = cursor;
}

void TForm1::RunMenuItem(MenuItem& item) {
    // Set before the action runs: the action receives only the form, so menuItem is how it can
    // tell which item it was started from.
    menuItem = &item;
    if (item.action) item.action(*this);
}

void TForm1::MenuKey(uint16_t key) {
    // Entry 0 of a page is its heading, so cursor 0 means menu[1].
    MenuItem& item = menu[menuCursor + 1];
    switch (key) {
        case VK_UP:
            PlaySlot(kMenuCursorSound, 0);
            menuCursor = Wrap(menuCursor, -1, MenuItemCount(menu));
            break;
        case VK_DOWN:
            PlaySlot(kMenuCursorSound, 0);
            menuCursor = Wrap(menuCursor, 1, MenuItemCount(menu));
            break;
        case VK_LEFT:
        case VK_RIGHT: {
            PlaySlot(kMenuCursorSound, 0);
            const int step = key == VK_RIGHT ? 1 : -1;
            switch (item.itemKind) {
                case kMenuYesNo:
                case kMenuOnOff:
                // Two-valued items ignore the direction: left and right both run the item's
                // action, just as Return does.
                case kMenuBitDepth: RunMenuItem(item); break;
                case kMenuVideoMode:
                    // A window is offered only the sizes the desktop has room for.
                    item.itemValue = StepVideoMode(item.itemValue, step, [this](int i) {
                        return WindowedItem().itemValue == 0 || WindowFits(videoModes[i][0], videoModes[i][1]);
                    });
                    break;
                case kMenuRenderer: item.itemValue = Wrap(item.itemValue, step, 3); break;
                case kMenuText:
                    if (key == VK_LEFT) DeleteLastCharacter(item);
                    break;
                case kMenuPlayers:
                    // The player count stops at 2 and 32, unlike the port below, which wraps: left
                    // from 0 gives 65535.
                    item.itemValue = std::clamp(item.itemValue + step, 2, 32);
                    break;
                case kMenuPort: item.itemValue = Wrap(item.itemValue, step, 65536); break;
                default: break;
            }
            break;
        }
        case VK_RETURN:
            PlaySlot(kMenuSelectSound, 0);
            RunMenuItem(item);
            break;
        case VK_ESCAPE:
            if (menuDepth > 0) {
                PlaySlot(kMenuBackSound, 0);
                // menuDepth names the next free slot, so it has to drop before the saved page and
                // cursor are read.
                --menuDepth;
                menu = menuStack[menuDepth];
                menuCursor = cursorStack[menuDepth];
            }
            break;
        default: break;
    }
}

void TForm1::MenuTypeChar(char c) {
    MenuItem& item = menu[menuCursor + 1];
    if (item.itemKind != kMenuText || !item.text) return;
    if (c == VK_BACK) {
        PlaySlot(kMenuCursorSound, 0);
        DeleteLastCharacter(item);
    } else if (TypedIntoText(c)) {
        PlaySlot(kMenuCursorSound, 0);
        // A full buffer takes no more characters.
        const size_t length = strlen(item.text);
        // Room is needed for the character and the terminator. With textSize 36, a length of 34
        // passes (35 < 36) and becomes 35; a length of 35 is refused.
        if (static_cast<int>(length) + 1 < item.textSize) {
            item.text[length] = c;
            item.text[length + 1] = '\0';
        }
    }
}

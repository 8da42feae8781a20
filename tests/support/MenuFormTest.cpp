/*
 * Selects menu items by caption and fills the global video mode table for tests of the form.
 */
#include "support/MenuFormTest.h"

#include <cstring>

#include "shell/VideoModes.h"

MenuItem& MenuFormTest::Highlight(MenuItem* page, const char* caption) {
    form().menu = page;
    // Items start at page[1] while the cursor counts from 0, so a match at page[3] sets the cursor
    // to 2.
    for (int i = 0; i < MenuItemCount(page); ++i)
        if (!strcmp(page[i + 1].caption, caption)) {
            form().menuCursor = i;
            return page[i + 1];
        }
    ADD_FAILURE() << "no item " << caption;
    return page[1];
}

void MenuFormTest::SetModes(std::initializer_list<std::pair<int, int>> modes) {
    videoModeCount = 0;
    for (auto [w, h] : modes) {
        videoModes[videoModeCount][0] = w;
        videoModes[videoModeCount][1] = h;
        ++videoModeCount;
    }
}

// The main form without a window (the shell fixture) for the menu and
// status-display tests, with a page chooser and a settable mode list.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "shell/Main.h"
#include "shell/Menu.h"
#include "support/RecordingRender.h"
#include "support/ShellFixture.h"

class MenuFormTest : public ::testing::Test {
protected:
    MenuFormTest() { shell.render->ClearLog(); }
    TForm1& form() { return *shell.form; }
    RecordingRender& render() { return *shell.render; }
    uint32_t Tick() const { return shell.now; }
    void Advance(uint32_t ms) { shell.Advance(ms); }
    // Shows the page with the item of that caption highlighted.
    MenuItem& Highlight(MenuItem* page, const char* caption);
    // Replaces the video mode list.
    void SetModes(std::initializer_list<std::pair<int, int>> modes);

    ShellFixture shell;
};

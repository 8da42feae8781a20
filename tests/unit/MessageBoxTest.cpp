// The message box with stand-in dialog programs on the PATH: the first one
// installed shows the text, and with none (or one that could not show it)
// the text goes to standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "support/FakeHelpers.h"
#include "support/TempDir.h"

TEST(MessageBox, ShownByTheFirstInstalledDialogElseOnStandardError) {
    struct Case {
        std::vector<const char*> installed;
        int code;          // what the dialogs answer
        std::string args;  // what the one that ran got, one a line ("" none)
        bool onStandardError;
    };
    const std::string zenity = "--error\n--no-markup\n--title=Zandrel\n--text=Incorrect art version\n";
    const std::vector<Case> cases = {
        {{"zenity", "kdialog", "xmessage"}, 0, zenity, false},
        {{"kdialog", "xmessage"}, 0, "--title\nZandrel\n--error\nIncorrect art version\n", false},
        {{"xmessage"}, 0, "-title\nZandrel\n-center\n-buttons\nOK:0\n-default\nOK\nIncorrect art version\n", false},
        {{"zenity"}, 1, zenity, true},  // no display it could open, or closed unseen
        {{}, 0, "", true},
    };
    for (const Case& c : cases) {
        TempDir bin;
        for (const char* helper : c.installed) FakeHelper(bin, helper, "", c.code);
        {
            HelperEnvironment env(bin.Path(), bin.File("stderr.txt"));
            ShowMessageBox("Incorrect art version", "Zandrel");
        }
        std::string where = c.installed.empty() ? "none" : c.installed[0];
        EXPECT_EQ(bin.Read("args.txt"), c.args) << where;
        EXPECT_EQ(bin.Read("stderr.txt"), c.onStandardError ? "Zandrel: Incorrect art version\n" : "") << where;
    }
}

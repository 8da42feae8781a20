// icon SIZE OUT.png: the program's icon, painted by the kit at that size
// (the build writes the sizes the desktop's icon theme installs).
#include <cstdio>
#include <string>
#include <vector>

#include "common/Numbers.h"
#include "kit/IconArt.h"
#include "platform/Png.h"
#include "zandrel-tool/Tool.h"

namespace {
int RunIcon(ToolContext&, std::vector<std::string>& args) {
    long long size = 0;
    if (args.size() != 2 || !ParseInteger(args[0], 16, 1024, size))
        return ToolFail("usage: icon SIZE OUT.png (SIZE from 16 to 1024)");
    const int side = static_cast<int>(size);
    std::string error;
    if (!WritePng(args[1], side, side, 4, PaintIcon(side).data(), &error)) return ToolFail(error);
    printf("%s: %dx%d icon\n", args[1].c_str(), side, side);
    return 0;
}
ToolRegistration reg{{"icon", "  icon SIZE OUT.png          draw the program's icon, SIZE x SIZE pixels (16 to 1024)", RunIcon}};
}  // namespace

// Scaffold: writes empty but valid archives until the demo kit exists.
#include <sys/stat.h>

#include <cstdio>

#include "zandrel-tool/Tool.h"

namespace {
int RunKit(ToolContext&, std::vector<std::string>& args) {
    if (args.size() != 1) return ToolFail("usage: kit OUTDIR");
    mkdir(args[0].c_str(), 0755);
    for (const char* name : {"/zvelta.grp", "/brom.rts"}) {
        FILE* f = fopen((args[0] + name).c_str(), "wb");
        if (!f) return ToolFail("cannot write " + args[0] + name);
        static const char header[16] = {'V', 'a', 's', 't', 'r', 'e', 'l', 'o', 'm', 'i', 'n', 'k', 0, 0, 0, 0};
        fwrite(header, 1, sizeof header, f);
        fclose(f);
    }
    return 0;
}
ToolRegistration reg{{"kit", "  kit OUTDIR                 write the demo zvelta.grp and brom.rts", RunKit}};
}  // namespace

// kit OUTDIR: writes the demo world's archives.
#include "kit/Kit.h"
#include "zandrel-tool/Tool.h"

namespace {
// Passes the output directory to WriteKit, which answers with an error text: empty means success
// and exit status 0, anything else goes to ToolFail.
int RunKit(ToolContext&, std::vector<std::string>& args) {
    if (args.size() != 1) return ToolUsage("usage: kit OUTDIR");
    std::string error = WriteKit(args[0]);
    return error.empty() ? 0 : ToolFail(error);
}
ToolRegistration reg{{"kit", "  kit OUTDIR                 write the demo zvelta.grp and brom.rts", RunKit}};
}  // namespace

#include "app/command_line.h"
#include "link/unit_session.h"

#include <csignal>
#include <cstdio>

using namespace vx;

int main(int argc, char** argv) {
    // A closed pipe on stdout or stderr (`veltrix3 run ... | head`) must never end a run with the
    // field on: writes to it fail quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
    // The command line first: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const Result<CommandLine> parsed = parseCommandLine(arguments);
    if (!parsed) {
        std::fprintf(stderr, "veltrix3: %s\n", parsed.reason().c_str());
        return 2;
    }
    const CommandLine& cl = parsed.value();
    if (cl.help) {
        std::fputs(cl.helpText.c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", kSoftwareVersion);
        return 0;
    }
    // Each command makes what it needs; only the window needs a display.
    return runCommandLine(cl, CommandContext{stdout, stderr, argc, argv});
}

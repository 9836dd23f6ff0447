#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/processmemory.h"
#include "mainwin/application.h"

namespace {

// Whether Qt has a platform to show windows on: a desktop session's display,
// or a platform or display named on purpose (QT_QPA_PLATFORM, -platform,
// -display; Qt takes them with two dashes too).
bool HasPlatform(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-platform", "--platform", "-display", "--display"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without one Qt aborts with a hint to reinstall; say what is missing.
    if (!HasPlatform(argc, argv)) {
        std::fputs("Brenvik needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set); "
                   "for a start without one, set QT_QPA_PLATFORM=offscreen.\n",
                   stderr);
        return 1;
    }
    KeepFreedMemoryForReuse();
    TApplication app(argc, argv);
    return RunProgram();
}

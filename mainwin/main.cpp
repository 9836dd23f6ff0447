#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/processmemory.h"
#include "mainwin/application.h"

namespace {

// The value of a Qt option given on the command line (Qt takes them with
// two dashes too); null when it is not given.
const char* OptionValue(int argc, char** argv, const char* name)
{
    const std::string one = std::string("-") + name, two = "-" + one;
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == one || argv[i] == two)
            return argv[i + 1];
    return nullptr;
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether Qt has a platform to show windows on: a desktop session's display,
// or a platform or display named on purpose (QT_QPA_PLATFORM, -platform,
// -display).
bool HasPlatform(int argc, char** argv)
{
    return OptionValue(argc, argv, "platform") || OptionValue(argc, argv, "display") ||
           IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// The X display Qt is going to open ("" for none named), or null when it will
// use another platform (one named, or Wayland).
const char* XDisplayToOpen(int argc, char** argv)
{
    const char* platform = OptionValue(argc, argv, "platform");
    if (!platform && IsSet("QT_QPA_PLATFORM"))
        platform = std::getenv("QT_QPA_PLATFORM");
    if (platform ? std::strncmp(platform, "xcb", 3) != 0 : IsSet("WAYLAND_DISPLAY"))
        return nullptr;
    if (const char* display = OptionValue(argc, argv, "display"))
        return display;
    return IsSet("DISPLAY") ? std::getenv("DISPLAY") : "";
}

// Qt aborts when the display cannot be opened; one connection tried first
// lets the program say so itself.
bool CanReachDisplay(const char* name)
{
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without one Qt aborts with a hint to reinstall; say what is missing.
    const char* display = XDisplayToOpen(argc, argv);
    if (!HasPlatform(argc, argv) || (display && !*display)) {
        std::fputs("Brenvik needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set); "
                   "for a start without one, set QT_QPA_PLATFORM=offscreen.\n",
                   stderr);
        return 1;
    }
    if (display && !CanReachDisplay(display)) {
        std::fprintf(stderr,
                     "Brenvik cannot open the display \"%s\" (is the desktop session running, and may "
                     "this user use it?); for a start without one, set QT_QPA_PLATFORM=offscreen.\n",
                     display);
        return 1;
    }
    KeepFreedMemoryForReuse();
    TApplication app(argc, argv);
    return RunProgram();
}

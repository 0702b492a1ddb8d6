// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include <QFile>

#include "CommandLine.h"

namespace {

// Options of the toolkit, which the window's application object takes out of argv, by name
// after their dash: those that take a value (after a space or '='), and those that do not.
constexpr std::string_view ToolkitOptionsWithValue[] = {"platform",      "platformpluginpath",
                                                        "platformtheme", "plugin",
                                                        "qmljsdebugger", "qwindowgeometry",
                                                        "geometry",      "qwindowicon",
                                                        "icon",          "qwindowtitle",
                                                        "title",         "session",
                                                        "name",          "display",
                                                        "visual",        "style",
                                                        "stylesheet"};
// No value follows these, so IsCommand looks at the next argument in its own right after one of
// them.
constexpr std::string_view ToolkitSwitches[] = {"reverse", "widgetcount", "testability",
                                                "nograb",  "dograb",      "sync"};

// The comparison is exact and case-sensitive, on the name without its dash.
bool IsOneOf(std::string_view Name, std::span<const std::string_view> Names)
{
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

// Whether an argument before any "--" starts with Dashes and has more after them.
bool HasOptionOf(int argc, char* argv[], std::string_view Dashes)
{
    // Index 0 is the program's own name, so the scan starts at 1.
    for (int I = 1; I < argc; ++I) {
        const std::string_view Argument = argv[I];
        if (Argument == "--")
            return false;
        // The length must exceed that of Dashes, so a lone "-" is not an option here.
        if (Argument.size() > Dashes.size() && Argument.starts_with(Dashes))
            return true;
    }
    return false;
}

// The platforms the toolkit would try: -platform NAME (or =NAME) on the command line, else
// QT_QPA_PLATFORM ("wayland;xcb" tries each in turn), without the settings after a ':'.
std::vector<std::string_view> RequestedPlatforms(int argc, char* argv[])
{
    // The views returned point into argv or the environment's own string, not into copies, so they
    // are good only while those stay unchanged.
    std::string_view Requested;
    for (int I = 1; I < argc; ++I) {
        const std::string_view Argument = argv[I];
        if (Argument == "--")
            break;
        // A later -platform replaces an earlier one. As the last argument, with no value after it,
        // it is passed over.
        if (Argument == "-platform" && I + 1 < argc)
            Requested = argv[I + 1];
        else if (Argument.starts_with("-platform="))
            Requested = Argument.substr(std::string_view("-platform=").size());
    }
    // The environment counts only when the command line named no platform, or an empty one.
    if (Requested.empty())
        if (const char* Variable = std::getenv("QT_QPA_PLATFORM"))
            Requested = Variable;
    std::vector<std::string_view> Platforms;
    // "wayland;xcb:x" gives "wayland" first; eight characters go, the separator included, and
    // "xcb:x" then gives "xcb". For the last entry the whole rest is removed, since npos + 1 would
    // wrap to 0 and the loop would never end.
    while (!Requested.empty()) {
        const std::size_t End = Requested.find(';');
        const std::string_view One = Requested.substr(0, End);
        Platforms.push_back(One.substr(0, One.find(':')));
        Requested.remove_prefix(End == std::string_view::npos ? Requested.size() : End + 1);
    }
    return Platforms;
}

// A variable that is set but empty counts as not set.
bool IsSet(const char* Variable)
{
    const char* Value = std::getenv(Variable);
    return Value != nullptr && *Value != '\0';
}

} // namespace

bool IsCommand(int argc, char* argv[])
{
    // Only the first argument can be a command. A word that names an existing file is not taken
    // for a misspelt one, so it can still go to the window.
    if (argc > 1 && (IsCommandName(argv[1]) || IsMisspeltCommand(argv[1])))
        return true;
    // The scan starts at the first argument again, because that may itself be an option.
    for (int I = 1; I < argc; ++I) {
        const std::string_view Argument = argv[I];
        if (Argument == "--")
            return false;
        if (Argument.size() < 2 || Argument.front() != '-')
            continue;
        // Two dashes settle it without a look at the toolkit's lists, so --style goes to the
        // command line while -style does not.
        if (Argument.starts_with("--"))
            return true;
        // For "-style=fusion" Equals is 6 and the five characters after the dash give "style".
        // Without a '=' the count is npos, which takes all the rest.
        const std::size_t Equals = Argument.find('=');
        const std::string_view Name =
            Argument.substr(1, Equals == std::string_view::npos ? Equals : Equals - 1);
        if (IsOneOf(Name, ToolkitOptionsWithValue)) {
            // The value is the next argument. It is skipped so that one starting with a dash is
            // not judged as an option.
            if (Equals == std::string_view::npos)
                ++I;
        } else if (!IsOneOf(Name, ToolkitSwitches)) {
            return true;
        }
    }
    return false;
}

bool HasDisplay(int argc, char* argv[])
{
#if defined(_WIN32) || defined(__APPLE__)
    (void)argc;
    (void)argv;
    return true;
#else
    // Platforms that draw into memory, a framebuffer or a remote viewer.
    constexpr std::string_view Displayless[] = {"offscreen", "minimal", "minimalegl",   "vnc",
                                                "eglfs",     "linuxfb", "vkkhrdisplay", "directfb"};
    // An empty list means that no platform was named, which the last line of the function treats
    // as a case of its own.
    const std::vector<std::string_view> Platforms = RequestedPlatforms(argc, argv);
    for (const std::string_view Platform : Platforms)
        if (IsOneOf(Platform, Displayless) ||
            (Platform.starts_with("wayland") && IsSet("WAYLAND_DISPLAY")) ||
            (Platform == "xcb" && IsSet("DISPLAY")))
            return true;
    // A platform that was named but cannot be used does not fall back to these variables: "xcb"
    // with only WAYLAND_DISPLAY set gives false.
    return Platforms.empty() && (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"));
#endif
}

bool HasOption(int argc, char* argv[])
{
    // One dash as the prefix covers options of two dashes as well.
    return HasOptionOf(argc, argv, "-");
}

QStringList WindowFiles(int argc, char* argv[])
{
    QStringList Files;
    // Only the first "--" is dropped; a second one is taken as a file name.
    bool OptionsEnded = false;
    for (int I = 1; I < argc; ++I) {
        if (!OptionsEnded && std::string_view(argv[I]) == "--")
            OptionsEnded = true;
        else
            Files << QFile::decodeName(argv[I]);
    }
    return Files;
}

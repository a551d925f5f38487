/*
 * Turns a reported OS version into the short name shown in the Diagnostics list, and reads this
 * machine's version through uname. Windows families are matched by major and minor number;
 * anything not matched falls through to "Unknown". Linux names carry the kernel release.
 */
#include "platform/os_name.h"

#include <cstdio>

#include <sys/utsname.h>

namespace vx {

std::string osName(const std::optional<OsVersion>& version) {
    if (!version) return "Unknown";
    const OsVersion& v = *version;
    switch (v.family) {
    case OsFamily::Windows9x:
        if (v.major != 4) break;
        if (v.minor == 0) return "Win 95";
        // Minor 10 is told apart by the service string's second character: 'A' gives the SE name.
        if (v.minor == 10)
            return v.service.size() >= 2 && v.service[1] == 'A' ? "Win 98SE" : "Win 98";
        if (v.minor == 90) return "Win ME";
        break;
    case OsFamily::WindowsNT:
        // Every NT release up to major 4 gives the same name.
        if (v.major <= 4) return "Win NT";
        if (v.major == 5 && v.minor == 0) return "Win 2k";
        if (v.major == 5 && v.minor == 1) return "Win XP";
        if (v.major == 6 && v.minor == 0) return "Win Vista";
        if (v.major == 6 && v.minor == 1) return "Win 7";
        if (v.major == 6 && v.minor == 2) return "Win 8";
        break;
    case OsFamily::Linux:
        return v.release.empty() ? "Linux" : "Linux " + v.release;
    }
    return "Unknown";
}

std::optional<OsVersion> currentOsVersion() {
    utsname u{};
    if (::uname(&u) != 0) return std::nullopt;
    OsVersion v;
    v.family = OsFamily::Linux;
    v.release = u.release;
    // Numbers that cannot be parsed stay 0: "6.1.0-18-amd64" gives major 6 and minor 1.
    std::sscanf(u.release, "%d.%d", &v.major, &v.minor);
    return v;
}

std::string osName() {
    return osName(currentOsVersion());
}

} // namespace vx

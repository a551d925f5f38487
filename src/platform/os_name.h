#pragma once

#include <optional>
#include <string>

namespace vx {

enum class OsFamily { Windows9x, WindowsNT, Linux };

// What the platform's version query reports. service is the 9x service string; release is the
// kernel release on Linux.
struct OsVersion {
    OsFamily family = OsFamily::Linux;
    int major = 0;
    int minor = 0;
    std::string service;
    std::string release;
};

// The name written to the Diagnostics list after "OS : "; "Unknown" when no row matches.
std::string osName(const std::optional<OsVersion>& version);
// This machine's version from uname; std::nullopt when the query fails.
std::optional<OsVersion> currentOsVersion();
// osName(currentOsVersion()): "Linux 6.1.0-18-amd64".
std::string osName();

} // namespace vx

/*
 * Checks that osName turns a family, a major and minor version and a service string into a display
 * name from a fixed table, and gives "Unknown" for any version the table lacks or for no version
 * at all. It also checks that, on the machine running the test, the name is "Linux " followed by
 * the kernel release that uname reports.
 */
#include "platform/os_name.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace vx;

TEST(OsName, EveryRowOfTheTable) {
    using F = OsFamily;
    struct Case {
        F family;
        int major, minor;
        const char* service;
        const char* name;
    };
    for (const auto& c : std::initializer_list<Case>{
             {F::Windows9x, 4, 0, "", "Win 95"},
             {F::Windows9x, 4, 10, " A ", "Win 98SE"},
             {F::Windows9x, 4, 10, "A", "Win 98"}, // "A" must be the second character
             {F::Windows9x, 4, 10, "", "Win 98"},
             {F::Windows9x, 4, 90, "", "Win ME"},
             {F::Windows9x, 4, 3, "", "Unknown"},
             {F::Windows9x, 5, 0, "", "Unknown"},
             {F::WindowsNT, 3, 51, "", "Win NT"},
             {F::WindowsNT, 4, 0, "", "Win NT"},
             {F::WindowsNT, 5, 0, "", "Win 2k"},
             {F::WindowsNT, 5, 1, "", "Win XP"},
             {F::WindowsNT, 5, 2, "", "Unknown"},
             {F::WindowsNT, 6, 0, "", "Win Vista"},
             {F::WindowsNT, 6, 1, "", "Win 7"},
             {F::WindowsNT, 6, 2, "", "Win 8"},
             {F::WindowsNT, 6, 3, "", "Unknown"},
             {F::WindowsNT, 10, 0, "", "Unknown"}}) {
        // The last OsVersion field stays empty for the Windows rows, because only the Linux form
        // builds its name from it.
        OsVersion v{c.family, c.major, c.minor, c.service, ""};
        EXPECT_EQ(osName(v), c.name) << c.major << "." << c.minor << " '" << c.service << "'";
    }
    EXPECT_EQ(osName(std::nullopt), "Unknown");
    // For Linux the name is the family word followed by the release string, here "6.1.0-18", with
    // no use of the major and minor numbers.
    EXPECT_EQ(osName(OsVersion{F::Linux, 6, 1, "", "6.1.0-18"}), "Linux 6.1.0-18");
}

TEST(OsName, CurrentMachineIsLinuxWithItsKernelRelease) {
    utsname u{};
    // The expected name needs the release string from uname, so a failed call stops the test
    // before anything is compared.
    ASSERT_EQ(::uname(&u), 0);
    EXPECT_EQ(osName(), std::string("Linux ") + u.release);
}

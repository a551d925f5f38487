/*
 * Checks that when the log file opens but stops accepting writes, as /dev/full does, Diagnostics
 * reports this once on standard error and still keeps every appended line in its list.
 */
#include "platform/diagnostics.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(DiagnosticsLog, AFullDiskIsToldOnceAndTheListGoesOn) {
    Diagnostics diag;
    const Result<> opened = diag.openLogFile("/dev/full");
    ASSERT_TRUE(opened) << opened.reason();
    ::testing::internal::CaptureStderr();
    diag.append("first");
    diag.append("second");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "veltrix3: the log file /dev/full cannot be written any more (No space left on "
                    "device); logging to it stops\n");
    EXPECT_TRUE(diag.contains("first"));
    EXPECT_TRUE(diag.contains("second"));
}

} // namespace
} // namespace vx

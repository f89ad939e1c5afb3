#pragma once
// A drive that fills up: a file system of a few hundred kilobytes of its own, mounted in a
// namespace of the test's own (the test runs itself again there), so nothing else on the
// machine runs short of space.
#include <QString>

namespace TinyDrive {

// The drive's folder in the run inside the namespace; empty in the outer run.
QString folder();
// Runs the current test again inside a mount namespace with a drive of `size` (tmpfs's own
// notation) at a folder of its own; its failures become this test's. False (with `why`) when
// this machine cannot make one.
bool runOnIt(QString *why, const char *size = "256k");
// Fills the drive that holds `folder` to its last byte.
void fill(const QString &folder);

}  // namespace TinyDrive

// Opens a test that needs the drive: the outer run hands the test to the inner one (or skips
// it where no drive can be made) and returns; the inner run goes on with `drive` set.
#define TINY_DRIVE_OR_RERUN(drive, ...)                                                                                \
    const QString drive = TinyDrive::folder();                                                                         \
    if (drive.isEmpty()) {                                                                                             \
        QString why_;                                                                                                  \
        if (!TinyDrive::runOnIt(&why_ __VA_OPT__(, ) __VA_ARGS__))                                                     \
            GTEST_SKIP() << why_.toStdString();                                                                        \
        return;                                                                                                        \
    }

#pragma once
// The standard folders of the user and the private work folder of this process.
#include <QString>

namespace Paths {
QString programDir();          // the executable's folder, trailing "/"
QString dataRoot();            // $XDG_CONFIG_HOME/Vemdo/Tabulon/ (trailing "/")
QString applicationDataDir();  // $XDG_CONFIG_HOME or ~/.config, no trailing "/"
QString documentsDir();        // the XDG documents folder, no trailing "/"
// Private folder of this process (mode 0700 under the system temporary folder), trailing "/".
// Created on first use; removePrivateTempDir() deletes it at exit.
QString privateTempDir();
void removePrivateTempDir();
// Whether a process with this id runs now.
bool processIsAlive(qint64 pid);
// Private folders (catalogue copies, unpacked backups) left by processes of this
// user that have ended without removing them; how many were removed.
int removePrivateTempDirsOfEndedProcesses();
QString withSlash(const QString &dir);
// Files moved from Windows, where names ignore letter case: each part of `path` that is missing
// stands for the one entry of its folder whose name differs only in case. `path` as it is when
// a part has no such entry, or more than one.
QString matchingCase(const QString &path);
}

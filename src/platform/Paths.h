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
}

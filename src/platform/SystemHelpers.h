#pragma once

// Our executables carry their product version as a marked text, so that one
// program can tell the version of another file as a version resource would.
// Each program defines its text once (kept by a linker option in CMakeLists).
#define PRODUCT_VERSION_MARK "@(#)Vemdo product version "
#include <QString>

QString DocasnyAdresar();        // private temp folder, trailing "/"
QString AdresarDatAplikace();    // no trailing "/"; empty when unknown
QString AdresarDokumentu();      // no trailing "/"; empty when unknown
QString JmenoUzivatele();        // "Unknown" when it cannot be read
QString VerzeSouboru(const QString &path); // the version compiled into our programs; else empty
QString VerzeZTextu(const char *text);     // the same read from a marked text in memory
bool JeStarsiVerze(const QString &a, const QString &b);
// Opens an existing file or an http/https/mailto address with the desktop; false otherwise.
bool OtevritSoubor(const QString &target);
// True for a 32-bit process on a 64-bit system; false when that cannot be told.
bool JeSystem64bit();

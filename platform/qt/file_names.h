#pragma once

#include "drill/folder_policy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kazumiru {

// File names are bytes. Files from a Windows zip keep their code page 932 names after unzip,
// which are not UTF-8: they are shown decoded and opened by their bytes.

// A name as the user reads it: UTF-8 when it is valid UTF-8, else code page 932. A path is
// read component by component, so a code page 932 name in a UTF-8 folder reads right too.
QString decodeFileName(const QByteArray &name);

// Text as a one-line message shows it: control characters written out ("\n", "\x1B"), so that
// a file name or a title cannot break the line, ring the terminal or steer it.
QString withControlsShown(const QString &text);

// A file name as messages show it: decoded, its control characters written out.
QString shownFileName(const QByteArray &name);

// The arguments after the program's name, each read as decodeFileName reads a name: a file
// named in code page 932 and given by its bytes is found again by fileSystemPath.
QStringList decodeArguments(int argc, char *argv[]);

// The bytes of a path for the file system. Each component that does not exist under its
// UTF-8 name but does under its code page 932 bytes takes those, so a grade folder "中１"
// unzipped from Windows is found by its own name.
QByteArray fileSystemPath(const QString &path);

// A folder's problem files (names ending in ".txt" in any case, readable regular files, hidden
// ones too), in the order of their shown names; a folder that cannot be read lists nothing.
QList<QByteArray> problemFileNames(const QByteArray &folder);

// True when the path, found as fileSystemPath finds it, is a folder.
bool isFolder(const QString &path);

// What the path, found as fileSystemPath finds it, names (symbolic links followed).
PathKind pathKind(const QString &path);

// The working folder as the user reads it, and the path made absolute against it, cleaned:
// a working folder with a code page 932 name stays readable and is found again.
QString currentFolder();
QString absolutePath(const QString &path);
// Makes the folder the working one; false when it cannot be entered.
bool setCurrentFolder(const QString &path);

} // namespace kazumiru

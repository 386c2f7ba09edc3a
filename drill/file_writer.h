#pragma once

#include <QByteArray>

namespace kazumiru {

// Puts bytes into the file at path, a path's own bytes (a code page 932 name is written under
// that name). They go to a new file beside it first, which replaces it only once every byte
// has reached the disk: a failure at any step leaves the old file as it was. A symbolic link
// is followed and the file it names replaced; a replaced file keeps its permissions, a new one
// gets those the user's umask gives. Returns 0, or the errno of the step that failed.
int replaceFileBytes(const QByteArray &path, const QByteArray &bytes);

} // namespace kazumiru

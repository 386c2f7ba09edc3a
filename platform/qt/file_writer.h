#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kazumiru {

// Every file the programs write goes through here: the bytes go to a new file beside the
// target, every write is checked, the file is synced to the disk and only then renamed over
// the target. Whatever fails, the temporary file is removed and the old file stays as it was.

enum class WriteFailure {
    None,
    ReplacesInput, // the target is one of the files the output is made from
    FolderMissing, // the target's folder does not exist
    IsFolder, // a folder has the target's name
    NotRegularFile, // a FIFO, a device, a socket: never opened, never replaced
    SymbolicLink, // written over, the link would be lost; written through, its target
    OtherKind, // an existing file that is not of the kind being written
    ReadOnlyFile, // the existing file is read-only
    ReadOnlyFolder, // no new file can be made in the folder
    WriteFailed, // writing, syncing or renaming failed: a full disk, a quota, an I/O error
};

struct WriteResult
{
    WriteFailure failure = WriteFailure::None;
    int error = 0; // the system's error number, where the system gave one
    // The replaced file had other names (hard links): they keep the old contents.
    bool splitLinks = false;

    bool ok() const { return failure == WriteFailure::None; }
};

struct WriteRules
{
    // What an existing file must begin with to be replaced (an empty file always may be): a
    // sheet replaces an older sheet, never a problem file that happens to have its name.
    // Empty: any regular file may be replaced.
    QByteArray replacesOnly;
    // The files the output is made from, as paths for the file system: never replaced.
    QList<QByteArray> inputs;
};

// The first bytes of the kinds of file the programs write.
inline const QByteArray pdfSignature = QByteArrayLiteral("%PDF-");
inline const QByteArray pngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// The checks a write makes before it writes anything, to know early that it cannot succeed.
WriteResult checkWriteTarget(const QString &path, const WriteRules &rules = {});

// Writes bytes to path as described above. A replaced file's mode goes to the new one, and its
// owner and group where the process may set them.
WriteResult writeFileAtomically(const QString &path, const QByteArray &bytes,
                                const WriteRules &rules = {});

// How many names besides this one the regular file at path has (0 when it has no other, or
// is no regular file).
int otherNames(const QString &path);

} // namespace kazumiru

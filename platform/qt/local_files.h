#pragma once

#include "drill/file_source.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

namespace kazumiru {

// The files of this machine. Only a regular file opens, without blocking: a folder cannot be
// read, and a device or a pipe could block or never end.
class LocalFiles final : public FileSource
{
public:
    std::unique_ptr<ByteSource> open(const std::string &path) override;
    std::string pathBytes(const std::u16string &path) const override;
    std::u16string decodedPath(const std::string &path) const override;
    std::u16string absolutePath(const std::u16string &path) const override;
};

// The path's bytes as the file system holds them, so a file named in another code page opens
// too.
std::unique_ptr<ByteSource> openFile(const QByteArray &path);
// A path as the user reads it, found as fileSystemPath finds it.
std::unique_ptr<ByteSource> openFile(const QString &path);

} // namespace kazumiru

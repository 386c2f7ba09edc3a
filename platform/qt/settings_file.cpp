/*
 * Remembers the bytes last read or written, so that write() can skip the disk when the new text is
 * identical; read() tells a missing file from an unusable one.
 */
#include "platform/qt/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace kazumiru {

SettingsFile::SettingsFile(QString path) : filePath(std::move(path)) { }

QString SettingsFile::usualPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kazumiru/kazumiru.ini");
}

SettingsRead SettingsFile::read()
{
    // Cleared first, so that after an early return below the next write() goes to disk even if its
    // text matches older bytes.
    lastKnown = false;
    const QFileInfo info(filePath);
    // exists() follows links, so a dangling link counts as damaged, not missing.
    if (!info.exists() && !info.isSymLink())
        return {};
    QFile file(filePath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {Settings {}, true, 0};
    // One byte past the limit is enough to detect an oversized file.
    const QByteArray bytes = file.read(qint64(maxSettingsBytes) + 1);
    if (bytes.size() > qsizetype(maxSettingsBytes))
        return {Settings {}, true, 0};
    lastBytes = bytes.toStdString();
    lastKnown = true;
    return parseSettings(lastBytes);
}

WriteResult SettingsFile::write(const Settings &settings)
{
    const std::string bytes = settingsText(settings);
    if (lastKnown && bytes == lastBytes)
        return {};
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    const WriteResult result = writeFileAtomically(filePath, QByteArray::fromStdString(bytes));
    if (result.ok()) {
        lastBytes = bytes;
        lastKnown = true;
    }
    return result;
}

} // namespace kazumiru

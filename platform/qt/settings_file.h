#pragma once

#include "drill/settings.h"
#include "platform/qt/file_writer.h"

#include <QString>

#include <string>

namespace kazumiru {

// The window's settings file on this machine: read whole (or not at all), written through the
// checked writer, so a failed write leaves the file as it was and says so.
class SettingsFile
{
public:
    explicit SettingsFile(QString path);

    // Where the desktop keeps the program's settings: the INI file QSettings would use for
    // the user ($XDG_CONFIG_HOME/kazumiru/kazumiru.ini).
    static QString usualPath();

    const QString &path() const { return filePath; }
    // A missing file gives the defaults, undamaged; one that is not a regular file (a pipe
    // would hold the read for ever) or too large to be ours is damaged and not read.
    SettingsRead read();
    // Writes the settings unless the file already holds them as written or read last; the
    // folder is made when it is missing.
    WriteResult write(const Settings &settings);

private:
    QString filePath;
    std::string lastBytes; // what the file held when last read or written
    bool lastKnown = false;
};

} // namespace kazumiru

/*
 * Helpers for the command-line tools and windows: reading arguments, writing UTF-8, the version
 * line and Qt's Japanese texts.
 */
#include "platform/qt/qt_tool_language.h"

#include "platform/qt/file_names.h"
#include "version.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kazumiru {

QStringList toolArguments(int argc, char *argv[])
{
    return decodeArguments(argc, argv);
}

void writeText(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

QString versionLine(const char *tool)
{
    return QString::fromLatin1(tool) + u' ' + QString::fromLatin1(version) + u'\n';
}

// Only a successful load is remembered, so later calls return at once, while a failed one is tried
// again.
bool installQtTranslations()
{
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return true;
    // The application object must exist by now: it becomes the translator's owner.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(u"qtbase_ja"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    qtbase = translator;
    return true;
}

} // namespace kazumiru

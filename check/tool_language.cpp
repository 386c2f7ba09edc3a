#include "check/tool_language.h"

#include "file_names.h"
#include "version.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtGlobal>

namespace kazumiru {

Language environmentLanguage()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value.startsWith("en") ? Language::English : Language::Japanese;
    }
    return Language::Japanese;
}

std::optional<Language> languageNamed(const QString &name)
{
    if (name == u"ja"_qs)
        return Language::Japanese;
    if (name == u"en"_qs)
        return Language::English;
    return std::nullopt;
}

QString inLanguage(Language language, const char16_t *japanese, const char16_t *english)
{
    return QString::fromUtf16(language == Language::English ? english : japanese);
}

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

bool installQtTranslations()
{
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return true;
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

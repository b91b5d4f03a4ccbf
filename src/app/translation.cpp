#include "app/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace {

QString g_language;

struct LocalisedPictures {
    const char* language;
    unsigned archiveId; // the game's sheets with words in that language
};
constexpr LocalisedPictures kLocalisedPictures[] = {{"en", 998}};

} // namespace

QString mgInstallTranslation(QCoreApplication& application)
{
    // Lives as long as the program: the toolkit keeps a pointer to it.
    static QTranslator translator;
    if (!translator.load(QLocale(), QStringLiteral("miron-rodeo"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        return {};
    application.installTranslator(&translator);
    g_language = translator.language();
    // Bitmaps with words are looked for in the language's folder first.
    QDir::setSearchPaths(QStringLiteral("bitmap"),
                         {QStringLiteral(":/bitmap/") + g_language, QStringLiteral(":/bitmap")});
    return g_language;
}

QString mgUiLanguage() { return g_language; }

unsigned mgLocalisedArchiveId(const QString& language)
{
    for (const LocalisedPictures& pictures : kLocalisedPictures) {
        if (language == QLatin1String(pictures.language))
            return pictures.archiveId;
    }
    return 0;
}

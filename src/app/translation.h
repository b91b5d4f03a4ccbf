// translation.h -- the player's language. The program's translations (".qm" files built from
// the ".ts" files under resources/translations/, embedded under :/i18n) are chosen from the
// system's locale and LANGUAGE as Qt applications choose; where none is for the player, every
// text stays the system's own. The same choice picks the pictures with words: a language's
// pictures lie in their own asset archive and bitmap folder, used before the system's own.
// Called once by main, after the toolkit has started and before any window exists.
#pragma once

#include <QString>

class QCoreApplication;

// Installs the translation for the player's languages. Returns its language ("en"), or an
// empty text when the system's own texts stay.
QString mgInstallTranslation(QCoreApplication& application);

// The language installed, or empty.
QString mgUiLanguage();

// The asset archive with the language's pictures (0 when it has none).
unsigned mgLocalisedArchiveId(const QString& language);

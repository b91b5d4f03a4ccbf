#include "ui/shown_texts.h"

#include <QCoreApplication>

namespace {

// Written here so that the translation tools find them: made in code that knows no toolkit.
constexpr const char* kPlainTexts[] = {
    QT_TRANSLATE_NOOP("Mg", "ミロンのロデオ"), // the game description's title
    QT_TRANSLATE_NOOP("Mg", "秒ミロン"),       // its score unit
    QT_TRANSLATE_NOOP("Mg", "強制終了"),       // the caption of the fatal error report
};

} // namespace

QString mgShownText(const char* text) { return QCoreApplication::translate(kTextContext, text); }

QString mgShownTitle(const MgGameInfo& info) { return mgShownText(info.title.c_str()); }

QString mgShownUnit(const MgGameInfo& info) { return mgShownText(info.scoreUnit.c_str()); }

std::span<const char* const> mgPlainTexts() { return kPlainTexts; }

#include "ui/shown_texts.h"

#include "records/core/mg_info_record.h"
#include "records/core/text_cut.h"
#include "records/storage/record_storage.h"

#include <QCoreApplication>

#include <string_view>

namespace {

// Written here so that the translation tools find them: made in code that knows no toolkit.
constexpr const char* kPlainTexts[] = {
    QT_TRANSLATE_NOOP("Mg", "ミロンのロデオ"), // the game description's title
    QT_TRANSLATE_NOOP("Mg", "秒ミロン"),       // its score unit
    QT_TRANSLATE_NOOP("Mg", "強制終了"),       // the caption of the fatal error report
    //: The name offered in the name entry until the player types another ("you"); at most
    //: 16 bytes are shown.
    QT_TRANSLATE_NOOP("Mg", "あなた"),
};
constexpr std::size_t kDefaultNameText = 3;
static_assert(std::string_view(kPlainTexts[kDefaultNameText]) == kDefaultPlayerName,
              "the translated default name is the record's");

QString ShownDefaultName()
{
    const QString shown = mgShownText(kDefaultPlayerName);
    return QString::fromStdString(CutToBytes(shown.toStdString(), kNameLimitBytes));
}

} // namespace

QString mgShownText(const char* text) { return QCoreApplication::translate(kTextContext, text); }

QString mgShownPlayerName(const QString& stored)
{
    return stored == QString::fromUtf8(kDefaultPlayerName) ? ShownDefaultName() : stored;
}

QString mgShownTitle(const MgGameInfo& info) { return mgShownText(info.title.c_str()); }

QString mgShownUnit(const MgGameInfo& info) { return mgShownText(info.scoreUnit.c_str()); }

std::span<const char* const> mgPlainTexts() { return kPlainTexts; }

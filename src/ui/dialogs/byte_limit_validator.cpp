#include "ui/dialogs/byte_limit_validator.h"

#include "records/core/text_cut.h"

#include <QLineEdit>

#include <algorithm>
#include <string>

CMgByteLimitValidator::CMgByteLimitValidator(int limitBytes, QLineEdit* edit)
    : QValidator(edit), m_nLimitBytes(limitBytes), m_strAccepted(edit->text())
{
    edit->setValidator(this);
}

QValidator::State CMgByteLimitValidator::validate(QString& input, int& pos) const
{
    if (input.toUtf8().size() <= m_nLimitBytes) {
        m_strAccepted = input;
        return Acceptable;
    }
    // The edit leaves its cursor after what it inserted, so the text from the cursor on was
    // already there; before it, the part the previous text does not share was inserted (in
    // place of a selection, if one was replaced).
    const QString& before = m_strAccepted;
    const qsizetype suffixLength = input.size() - pos;
    if (pos < 0 || suffixLength < 0 || suffixLength > before.size() ||
        !before.endsWith(QStringView(input).mid(pos)))
        return Invalid;
    const qsizetype prefixMax = std::min<qsizetype>(pos, before.size() - suffixLength);
    qsizetype prefixLength = 0;
    while (prefixLength < prefixMax && before[prefixLength] == input[prefixLength])
        ++prefixLength;

    const QString prefix = input.left(prefixLength);
    const QString suffix = input.mid(pos);
    const qsizetype room = m_nLimitBytes - (prefix.toUtf8().size() + suffix.toUtf8().size());
    if (room <= 0)
        return Invalid;
    const QString inserted = input.mid(prefixLength, pos - prefixLength);
    const QString kept =
        QString::fromStdString(CutToBytes(inserted.toStdString(), static_cast<size_t>(room)));
    if (kept.isEmpty())
        return Invalid;
    input = prefix + kept + suffix;
    pos = static_cast<int>(prefix.size() + kept.size());
    m_strAccepted = input;
    return Acceptable;
}

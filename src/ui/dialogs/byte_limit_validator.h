// byte_limit_validator.h -- keeps a line edit's text within a limit of UTF-8 bytes, the way
// an edit with a length limit does: an insertion (typed, pasted or committed by an input
// method) that would pass the limit keeps the longest start of the inserted text that fits
// and ends between whole characters; an insertion of which nothing fits is refused.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

class CMgByteLimitValidator : public QValidator {
public:
    // Installs itself on edit, whose text must already fit.
    CMgByteLimitValidator(int limitBytes, QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

private:
    int m_nLimitBytes;
    // The edit's text as last accepted: what an over-long input is compared with to find
    // what was inserted (the edit validates its text after changing it).
    mutable QString m_strAccepted;
};

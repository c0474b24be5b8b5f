#pragma once

// The check that typed text can be stored as it is: the databases hold CP949 bytes, and a
// character without a CP949 form would otherwise be stored as "?" without a word.

#include "data/Cp949.h"
#include "data/DbError.h"

namespace orvel
{

/// Throws a DbError naming the field and the characters CP949 cannot hold, if there are any.
inline void requireCp949(const QString& field, const QString& text)
{
    if (cp949::canEncode(text))
        return;
    QString refused;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (!cp949::canEncode(one) && !refused.contains(one))
            refused += one;
    }
    throw DbError(QStringLiteral("%1: 저장할 수 없는 글자가 있습니다 (%2). 한글 완성형(CP949)에 "
                                 "없는 글자입니다.")
                      .arg(field, refused));
}

} // namespace orvel

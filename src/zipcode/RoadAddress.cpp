/*
 * Writes the address texts of one RoadAddress. roadFullAddress combines the base text from
 * roadBaseAddress, the typed detail and the note from roadAddressNote.
 */
#include "zipcode/RoadAddress.h"

#include "zipcode/TextTrim.h"

#include <QStringList>

namespace orvel
{

QString roadBaseAddress(const RoadAddress& a)
{
    QStringList parts;
    // Parts that are blank after trimming are dropped, so an empty eup or myeon leaves no double
    // space.
    for (const QString* part : {&a.sido, &a.sigungu, &a.eupmyeon, &a.roadName}) {
        const QString p = trimBlanks(*part);
        if (!p.isEmpty())
            parts << p;
    }
    if (a.underground)
        parts << QStringLiteral("지하");
    // The building number is always written; 152 with sub 3 gives "152-3", and with sub 0 gives
    // "152".
    QString number = QString::number(a.buildingNo);
    if (a.buildingSub > 0)
        number += QLatin1Char('-') + QString::number(a.buildingSub);
    parts << number;
    return parts.join(QLatin1Char(' '));
}

QString roadAddressNote(const RoadAddress& a)
{
    QStringList notes;
    // The legal dong is part of the note only where the address has no eup or myeon.
    const QString dong = trimBlanks(a.dong);
    // A non-blank eup or myeon suppresses the dong even when the dong is filled in.
    if (trimBlanks(a.eupmyeon).isEmpty() && !dong.isEmpty())
        notes << dong;
    const QString building = trimBlanks(a.buildingName);
    if (!building.isEmpty())
        notes << building;
    if (notes.isEmpty())
        return {};
    return QLatin1Char('(') + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString roadFullAddress(const RoadAddress& a, const QString& detail)
{
    QString text = roadBaseAddress(a);
    const QString typed = trimBlanks(detail);
    // A blank detail adds nothing, so no dangling ", " appears.
    if (!typed.isEmpty())
        text += QStringLiteral(", ") + typed;
    const QString note = roadAddressNote(a);
    if (!note.isEmpty())
        text += QLatin1Char(' ') + note;
    return text;
}

} // namespace orvel

/*
 * Maps band and object types to the display names the designer shows for them. Each listed case
 * returns its own name, while Band::Other and any value not listed fall through to a generic name
 * after the switch. A type added to either enum therefore gets a generic label rather than an
 * empty one.
 */
#include "report/designer/DesignerTexts.h"

namespace orvel::report
{

QString bandKindName(Band::Type type)
{
    switch (type) {
    case Band::ReportTitle:
        return QStringLiteral("보고서 제목");
    case Band::PageHeader:
        return QStringLiteral("페이지 머리글");
    case Band::ColumnHeader:
        return QStringLiteral("열 머리글");
    case Band::GroupHeader:
        return QStringLiteral("그룹 머리글");
    case Band::MasterData:
        return QStringLiteral("마스터 데이터");
    case Band::GroupFooter:
        return QStringLiteral("그룹 바닥글");
    case Band::ColumnFooter:
        return QStringLiteral("열 바닥글");
    case Band::ReportSummary:
        return QStringLiteral("보고서 요약");
    case Band::PageFooter:
        return QStringLiteral("페이지 바닥글");
    case Band::Other:
        // Other shares the generic name with any value not among the cases.
        break;
    }
    return QStringLiteral("밴드");
}

QString objectKindName(ReportObject::Type type)
{
    switch (type) {
    case ReportObject::Memo:
        return QStringLiteral("텍스트");
    case ReportObject::SysMemo:
        return QStringLiteral("시스템 텍스트");
    case ReportObject::Line:
        return QStringLiteral("선");
    case ReportObject::Shape:
        return QStringLiteral("도형");
    case ReportObject::Picture:
        return QStringLiteral("그림");
    case ReportObject::Gradient:
        return QStringLiteral("그라데이션");
    case ReportObject::CheckBox:
        return QStringLiteral("체크 박스");
    case ReportObject::Barcode:
        return QStringLiteral("바코드");
    case ReportObject::RichText:
        return QStringLiteral("서식 있는 텍스트");
    case ReportObject::Chart:
        return QStringLiteral("차트");
    case ReportObject::CrossTab:
        return QStringLiteral("크로스탭");
    case ReportObject::Ole:
        return QStringLiteral("OLE 개체");
    }
    // Reached only for a value outside the listed cases, since every listed case returns.
    return QStringLiteral("개체");
}

} // namespace orvel::report

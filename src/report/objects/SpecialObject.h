#pragma once

// Special report objects (gradients, check boxes, bar codes, rich text, charts, cross-tabs,
// OLE objects): how each is compiled once per report, evaluated for the row being printed
// and painted from its prepared item. One file per kind implements the functions that
// SpecialKinds.h declares.

#include "report/prepared/PreparedReport.h"

#include <QImage>
#include <memory>
#include <vector>

class QPainter;

namespace orvel::report
{

namespace prepare
{
class RowContext;
}

/// A special object compiled for one report run.
class SpecialObject
{
public:
    virtual ~SpecialObject() = default;

    /// The items the object prints for the current row, placed in box (the object's box on
    /// its band, band-relative); answers the height the object needs, at least box's.
    virtual double evaluate(prepare::RowContext& row, const QRectF& box,
                            std::vector<PreparedItem>* items) const = 0;

    /// Whether the object grows its band when it needs more room than its box.
    virtual bool grows() const { return false; }

    /// Whether the items' text holds the page total's mark (see prepare::TotalPagesMark),
    /// to be replaced by the total once it is known.
    virtual bool usesTotalPages() const { return false; }

    /// For objects that grow, once their band's height is known: lets the items evaluate()
    /// made take the room the band gives (a band that does not stretch keeps the object in
    /// its box; a stretched band may have grown further for other objects). Items stay as
    /// they are by default.
    virtual void fitBand(std::vector<PreparedItem>* /*items*/, const QRectF& /*box*/,
                         double /*bandHeight*/, bool /*bandStretched*/) const
    {
    }
};

/// Compiles a special object; its styles and pictures go into out. nullptr when the object
/// prints nothing (a type that is no special object). report is the template the object
/// belongs to, for settings that name other parts of it (a chart reading a band's data);
/// without it those fall back to what the object itself names.
std::unique_ptr<SpecialObject> compileSpecialObject(const ReportObject& object, PreparedReport* out,
                                                    const ReportTemplate* report = nullptr);

/// Paints a special item (a kind after PreparedItem::Diamond) in template pixels.
void paintSpecialItem(QPainter* painter, const PreparedItem& item, const ItemStyle& style,
                      const PreparedReport& report);

/// A special item drawn into a picture of its box at scale times the page's resolution,
/// for formats that hold pictures rather than drawings.
QImage specialItemImage(const PreparedItem& item, const ItemStyle& style,
                        const PreparedReport& report, double scale = 2);

/// The item style every special object starts from: its fill and frame.
ItemStyle specialBaseStyle(const ReportObject& object);

} // namespace orvel::report

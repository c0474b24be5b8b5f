#pragma once

// Internal to report/objects: the compile and paint functions of each special kind.

#include "report/objects/SpecialObject.h"

namespace orvel::report::objects
{

/// An object that prints one item of a kind filling its box, the same on every row.
std::unique_ptr<SpecialObject> singleItemObject(PreparedItem::Kind kind, int style);

/// An object printed as its box only: its fill and frame.
std::unique_ptr<SpecialObject> compileBox(const ReportObject& object, PreparedReport* out);

std::unique_ptr<SpecialObject> compileGradient(const ReportObject& object, PreparedReport* out);
void paintGradient(QPainter* p, const PreparedItem& item, const ItemStyle& style);

std::unique_ptr<SpecialObject> compileCheckBox(const ReportObject& object, PreparedReport* out);
void paintCheckBox(QPainter* p, const PreparedItem& item, const ItemStyle& style);

std::unique_ptr<SpecialObject> compileBarcode(const ReportObject& object, PreparedReport* out);
void paintBarcode(QPainter* p, const PreparedItem& item, const ItemStyle& style);

std::unique_ptr<SpecialObject> compileOle(const ReportObject& object, PreparedReport* out);

std::unique_ptr<SpecialObject> compileRichText(const ReportObject& object, PreparedReport* out);
void paintRichText(QPainter* p, const PreparedItem& item, const ItemStyle& style);

/// report: the template the chart belongs to, for the data sets of bands it names; may be null.
std::unique_ptr<SpecialObject> compileChart(const ReportObject& object, PreparedReport* out,
                                            const ReportTemplate* report);
void paintChart(QPainter* p, const PreparedItem& item, const ItemStyle& style);

std::unique_ptr<SpecialObject> compileCrossTab(const ReportObject& object, PreparedReport* out);

} // namespace orvel::report::objects

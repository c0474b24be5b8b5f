#pragma once

// The fill and frame of an object's box, drawn the same way by every kind of object.

#include "report/model/ReportModel.h"

#include <QPen>
#include <QRectF>

class QPainter;

namespace orvel::report
{

/// The pen of a frame's lines.
QPen framePen(const FrameSpec& frame);
/// Fills the box with the colour (nothing when it is invalid).
void paintBoxFill(QPainter* painter, const QRectF& box, const QColor& fill);
/// Draws the frame's sides.
void paintBoxFrame(QPainter* painter, const QRectF& box, const FrameSpec& frame);

} // namespace orvel::report

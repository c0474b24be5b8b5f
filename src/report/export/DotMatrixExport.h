#pragma once

#include "report/export/ReportExport.h"

namespace orvel::report
{

/// Fixed-pitch text for a dot-matrix printer: every page becomes a grid of characters at
/// 10 characters per inch (17 when condensed) and 6 lines per inch, counted from the
/// page's left and top margins (what the printer's own top of form and left edge stand
/// for). Texts go to the cells under their positions, aligned within their box; Korean
/// and other wide characters take two cells; horizontal lines become runs of '-'. Lines end
/// in CR LF without trailing blanks, and each page ends with a form feed.
class DotMatrixExport : public ReportExport
{
public:
    enum class Encoding { Cp949, Utf8 };

    QString name() const override { return QStringLiteral("도트 프린터 (Dot-matrix printer)"); }
    QString extension() const override { return QStringLiteral("prn"); }
    bool write(const PreparedReport& report, QIODevice* device) override;
    /// "escp", "condensed", "encoding" (cp949 or utf8) and "lines": the setters below.
    QList<ExportOption> options() const override;
    bool setOption(const QString& key, const QVariant& value) override;

    /// Epson ESC/P codes: a printer reset (ESC @) first, bold texts between ESC E and ESC F.
    void setEscP(bool on) { m_escP = on; }
    /// A 17 characters-per-inch grid, selected on the printer by SI and cancelled by DC2 at
    /// the end (sent with or without ESC/P: the grid would not fit otherwise).
    void setCondensed(bool on) { m_condensed = on; }
    /// The bytes the printer gets: CP949 (Korean printers, the default) or UTF-8.
    void setEncoding(Encoding encoding) { m_encoding = encoding; }
    /// Horizontal lines as '-' runs (on by default).
    void setDrawLines(bool on) { m_drawLines = on; }

    /// Pixels (at 96 dpi) a column and a line take.
    double columnWidth() const { return m_condensed ? 96.0 / 17.0 : 96.0 / 10.0; }
    static constexpr double LineHeight = 96.0 / 6.0;

private:
    QByteArray pageBytes(const PreparedReport& report, const PreparedPage& page) const;

    bool m_escP = false;
    bool m_condensed = false;
    Encoding m_encoding = Encoding::Cp949;
    bool m_drawLines = true;
};

} // namespace orvel::report

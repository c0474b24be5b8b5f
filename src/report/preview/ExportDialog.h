#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orvel::report
{

class ReportExport;
struct ExportOption;

/// The export dialog of the preview: where the output goes (a file, or a printer queue for
/// formats a printer takes as they are), which pages, the format's own settings (built from
/// its options()) and whether to open the file afterwards. Accepting sets the settings on
/// the exporter; the settings last chosen for a format come back for the rest of the run.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    /// pageCount and currentPage (0-based) decide the page choices; offerPrinter adds
    /// "send to a printer" with the system's printers.
    ExportDialog(ReportExport& exporter, int pageCount, int currentPage, bool offerPrinter,
                 QWidget* parent = nullptr);

    /// The target file, with the format's extension added when it had none.
    QString path() const;
    void setPath(const QString& path);
    /// Whether the output goes to printer() instead of a file.
    bool toPrinter() const;
    QString printer() const;
    /// The chosen pages, 1-based and ascending (valid once accepted).
    QList<int> pages() const { return m_pages; }
    bool openAfterExport() const;

    void accept() override;

    /// Forgets the settings remembered per format (tests).
    static void forgetSettings();

private:
    QWidget* optionEditor(const ExportOption& option);
    QVariant editorValue(QWidget* editor, const ExportOption& option) const;
    bool check(QString* error);
    void onBrowse();
    void updateEnabled();

    ReportExport& m_exporter;
    int m_pageCount;
    int m_currentPage;
    QList<int> m_pages;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QRadioButton* m_toFile = nullptr;
    QRadioButton* m_toPrinter = nullptr;
    QComboBox* m_printers = nullptr;
    QRadioButton* m_allPages;
    QRadioButton* m_currentPageButton;
    QRadioButton* m_rangePages;
    QLineEdit* m_range;
    QCheckBox* m_openAfter;
    QList<QWidget*> m_editors; // one per option, in options() order
};

} // namespace orvel::report

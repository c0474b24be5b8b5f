/*
 * Shows a report's prepared pages in a PreviewPageView, with a toolbar, a hidden find bar and a
 * hidden outline tree around it. Which toolbar groups appear depends on bits in the template's
 * settings. Toolbar commands run through guarded, while the public methods do the same work when
 * called directly and throw ReportError on failure. Anything that replaces the prepared pages
 * (reprepare, open, constructor) ends in refresh, which rebinds the view and resets page range,
 * find position and outline. Printing and exports read m_report.prepared(), and every export runs
 * under a WorkProgress through runExport.
 */
#include "report/preview/PreviewWindow.h"

#include "platform/LastResort.h"
#include "platform/PrintJobs.h"
#include "platform/ShellOpen.h"
#include "report/Report.h"
#include "report/designer/ReportDesigner.h"
#include "report/export/ExportFile.h"
#include "report/export/ImageExport.h"
#include "report/export/PdfExport.h"
#include "report/export/ReportExport.h"
#include "report/export/SimpleTextExport.h"
#include "report/objects/ItemText.h"
#include "report/preview/ExportDialog.h"
#include "report/preview/FileChooser.h"
#include "report/preview/MailDialog.h"
#include "report/preview/PageSetupDialog.h"
#include "report/preview/PreviewPageView.h"
#include "report/preview/PrintOptionsDialog.h"
#include "report/preview/ReportPrinter.h"
#include "report/preview/WorkProgress.h"
#include "report/render/PageRenderer.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvel::report
{

namespace
{
// Filter for both the open and save file choosers. savePrepared adds the same extension when the
// chosen path has none.
const QString Fp3Filter = QStringLiteral("레포트 (*.fp3)");
// Fixed zoom factors for the zoom box. 1.0 lands at index 2, which buildToolBar selects at start,
// and the fit entries after these use the codes -1 and -2 that applyZoomChoice tests.
const double ZoomSteps[] = {0.5, 0.75, 1.0, 1.5, 2.0};
} // namespace

// The toolbar must be built before the m_zoom test below, because m_zoom stays null unless the
// Zoom bit made buildToolBar create it. The start zoom is set after that connection so the box
// follows it, and refresh runs last to load the pages.
PreviewWindow::PreviewWindow(Report& report, QWidget* parent, bool allowDesign)
    : QDialog(parent), m_report(report), m_allowDesign(allowDesign)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("미리 보기"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1000, 760);

    m_view = new PreviewPageView(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("previewToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setAccessibleName(QStringLiteral("찾을 내용"));
    auto* findNextButton = new QToolButton(m_findBar);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    findNextButton->setText(QStringLiteral("다음 찾기"));
    m_findStatus = new QLabel(m_findBar);
    m_findStatus->setObjectName(QStringLiteral("findStatus"));
    auto* findLabel = new QLabel(QStringLiteral("찾기(&F):"), m_findBar);
    findLabel->setBuddy(m_findEdit);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(4, 0, 4, 0);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(m_findEdit);
    findLayout->addWidget(findNextButton);
    findLayout->addWidget(m_findStatus, 1);
    m_findBar->hide();
    // Enter in the edit and the button share one path, so a failing search is reported the same
    // way as toolbar commands.
    connect(m_findEdit, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { onFindNext(); }); });
    connect(findNextButton, &QToolButton::clicked, this,
            [this] { guarded([this] { onFindNext(); }); });
    // New text restarts at item 0 of m_findPage, the page of the last match, since only the item
    // index is reset here.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] {
        m_findItem = -1;
        m_findStatus->clear();
    });

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("outlineTree"));
    m_outline->setAccessibleName(QStringLiteral("개요"));
    m_outline->setHeaderHidden(true);
    m_outline->hide();
    // fillOutline stores the 0-based page in UserRole and the vertical position in UserRole + 1.
    connect(m_outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_view->goToPage(item->data(0, Qt::UserRole).toInt(),
                         item->data(0, Qt::UserRole + 1).toDouble());
    });

    // The outline sits left of the view; stretch factor 1 on index 1 gives any extra width to the
    // view.
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_view);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);

    buildToolBar();
    connect(m_view, &PreviewPageView::currentPageChanged, this, &PreviewWindow::updateNavigation);
    // findData gives -1 for a zoom that matches no entry, for example 1.25 after one zoom-in from
    // 100%, and index -1 leaves the box showing nothing.
    if (m_zoom) {
        // The zoom box names the zoom whichever way it was set (settings, keys, wheel).
        connect(m_view, &PreviewPageView::zoomChanged, this,
                [this](double zoom) { m_zoom->setCurrentIndex(m_zoom->findData(zoom)); });
    }
    m_view->setZoom(m_report.reportTemplate().settings.previewZoom);
    refresh();
}

// The name becomes the object name, which findChild uses to reach buttons added with a null slot
// (zoom, close) so callers can connect them themselves. A non-null member slot is invoked inside
// guarded.
QToolButton* PreviewWindow::addButton(const char* name, const QString& text, const QString& tip,
                                      void (PreviewWindow::*slot)())
{
    auto* button = new QToolButton(m_toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    if (slot)
        connect(button, &QToolButton::clicked, this,
                [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
    m_toolBar->addWidget(button);
    return button;
}

void PreviewWindow::buildToolBar()
{
    // previewButtons is a bit set; each group is added only when its bit is set, while the close
    // button is always added.
    const int buttons = m_report.reportTemplate().settings.previewButtons;
    auto wanted = [buttons](int bit) { return (buttons & bit) != 0; };
    using B = ReportSettings;
    if (wanted(B::Print)) {
        addButton("printButton", QStringLiteral("인쇄"), QStringLiteral("인쇄"),
                  &PreviewWindow::onPrint);
        addButton("printOptionsButton", QStringLiteral("인쇄 옵션"),
                  QStringLiteral("프린터별 인쇄 위치 보정"), &PreviewWindow::onPrintOptions);
    }
    if (wanted(B::Open))
        addButton("openButton", QStringLiteral("열기"), QStringLiteral("레포트 열기"),
                  &PreviewWindow::onOpen);
    if (wanted(B::Save))
        addButton("saveButton", QStringLiteral("저장"), QStringLiteral("레포트 저장"),
                  &PreviewWindow::onSave);
    if (wanted(B::Export)) {
        QToolButton* exportButton = addButton("exportButton", QStringLiteral("내보내기"),
                                              QStringLiteral("내보내기"), nullptr);
        exportButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(exportButton);
        menu->setObjectName(QStringLiteral("exportMenu"));
        // One menu entry per extension ReportExport knows, plus a "simple" entry that exporterFor
        // maps to SimpleTextExport.
        QStringList formats = ReportExport::extensions();
        for (const QString& ext : formats) {
            auto exporter = ReportExport::forExtension(ext);
            QAction* a = menu->addAction(exporter->name() + QStringLiteral("..."));
            a->setObjectName(QStringLiteral("export_") + ext);
            connect(a, &QAction::triggered, this,
                    [this, ext] { guarded([&] { exportWithDialog(ext); }); });
        }
        QAction* simple = menu->addAction(SimpleTextExport().name() + QStringLiteral("..."));
        simple->setObjectName(QStringLiteral("export_simple"));
        connect(simple, &QAction::triggered, this,
                [this] { guarded([&] { exportWithDialog(QStringLiteral("simple")); }); });
        menu->addSeparator();
        QAction* mail = menu->addAction(QStringLiteral("전자우편으로 보내기..."));
        mail->setObjectName(QStringLiteral("export_mail"));
        connect(mail, &QAction::triggered, this,
                [this] { guarded([&] { MailDialog::sendReport(m_report.prepared(), this); }); });
        exportButton->setMenu(menu);
    }
    if (wanted(B::QuickExport))
        addButton("quickPdfButton", QStringLiteral("PDF"), QStringLiteral("PDF로 빠른 내보내기"),
                  &PreviewWindow::onQuickPdf);
    if (wanted(B::Zoom)) {
        m_toolBar->addSeparator();
        m_zoom = new QComboBox(m_toolBar);
        m_zoom->setObjectName(QStringLiteral("zoomBox"));
        m_zoom->setAccessibleName(QStringLiteral("확대/축소"));
        for (double z : ZoomSteps)
            m_zoom->addItem(QStringLiteral("%1%").arg(int(z * 100)), z);
        m_zoom->addItem(QStringLiteral("폭에 맞춤"), -1.0);
        m_zoom->addItem(QStringLiteral("전체 페이지"), -2.0);
        // Index 2 is the 1.0 step, i.e. 100%.
        m_zoom->setCurrentIndex(2);
        connect(m_zoom, &QComboBox::activated, this, &PreviewWindow::applyZoomChoice);
        m_toolBar->addWidget(m_zoom);
        addButton("zoomOutButton", QStringLiteral("−"), QStringLiteral("축소"), nullptr);
        addButton("zoomInButton", QStringLiteral("+"), QStringLiteral("확대"), nullptr);
        // Each click multiplies or divides by 1.25: 100% becomes 125% then 156.25%, values the box
        // has no entry for. Any limit on zoom is left to PreviewPageView.
        connect(findChild<QToolButton*>(QStringLiteral("zoomOutButton")), &QToolButton::clicked,
                this, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
        connect(findChild<QToolButton*>(QStringLiteral("zoomInButton")), &QToolButton::clicked,
                this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    }
    if (wanted(B::Find))
        addButton("findButton", QStringLiteral("찾기"), QStringLiteral("찾기"),
                  &PreviewWindow::onFind);
    if (wanted(B::Outline))
        addButton("outlineButton", QStringLiteral("개요"), QStringLiteral("개요"),
                  &PreviewWindow::onOutline);
    if (wanted(B::PageSetup))
        m_pageSetupButton = addButton("pageSetupButton", QStringLiteral("페이지 설정"),
                                      QStringLiteral("페이지 설정"), &PreviewWindow::onPageSetup);
    // Tools are not offered by this preview; Edit opens the designer on the report.
    if (wanted(B::Edit) && m_allowDesign)
        m_editButton = addButton("editButton", QStringLiteral("편집"),
                                 QStringLiteral("양식 디자인"), &PreviewWindow::onEdit);
    if (wanted(B::Navigator)) {
        m_toolBar->addSeparator();
        addButton("firstPageButton", QStringLiteral("|◀"), QStringLiteral("첫 페이지"),
                  &PreviewWindow::onFirst);
        addButton("prevPageButton", QStringLiteral("◀"), QStringLiteral("이전 페이지"),
                  &PreviewWindow::onPrevious);
        m_pageSpin = new QSpinBox(m_toolBar);
        m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
        m_pageSpin->setAccessibleName(QStringLiteral("페이지"));
        // With tracking off the value only changes on Enter or focus loss, so typing 12 does not
        // first jump to page 1.
        m_pageSpin->setKeyboardTracking(false);
        // The spin is 1-based and the view 0-based; the test skips navigation when the entered
        // page is already current.
        connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int v) {
            if (v - 1 != m_view->currentPage())
                m_view->goToPage(v - 1);
        });
        m_toolBar->addWidget(m_pageSpin);
        m_pageCount = new QLabel(m_toolBar);
        m_pageCount->setObjectName(QStringLiteral("pageCountLabel"));
        m_toolBar->addWidget(m_pageCount);
        addButton("nextPageButton", QStringLiteral("▶"), QStringLiteral("다음 페이지"),
                  &PreviewWindow::onNext);
        addButton("lastPageButton", QStringLiteral("▶|"), QStringLiteral("마지막 페이지"),
                  &PreviewWindow::onLast);
    }
    m_toolBar->addSeparator();
    addButton("closeButton", QStringLiteral("닫기"), QStringLiteral("닫기"), nullptr);
    connect(findChild<QToolButton*>(QStringLiteral("closeButton")), &QToolButton::clicked, this,
            &QDialog::accept);
}

// The report is held by reference, so it must outlive the window, also in the modeless case. With
// fromFile, refresh runs again because the constructor's refresh saw m_loadedFromFile false; this
// second run disables page setup and edit. A modal window is deleted after exec returns, while a
// modeless one deletes itself on close.
void PreviewWindow::showPreview(Report& report, QWidget* parent, bool allowDesign, bool fromFile)
{
    const ReportSettings& s = report.reportTemplate().settings;
    auto* window = new PreviewWindow(report, parent, allowDesign);
    if (fromFile) {
        window->m_loadedFromFile = true;
        window->refresh();
    }
    if (s.previewMaximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (s.previewModal) {
        window->exec();
        delete window;
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
}

// With no pages the spin range is 0..0, so it shows 0; otherwise it is 1..pages. The find position
// is reset because item indexes of the old pages no longer apply.
void PreviewWindow::refresh()
{
    m_view->setReport(&m_report.prepared());
    const int pages = m_view->pageCount();
    if (m_pageSpin) {
        m_pageSpin->setRange(pages > 0 ? 1 : 0, pages);
        m_pageCount->setText(QStringLiteral(" / %1").arg(pages));
    }
    // Page setup and edit change the template and prepare again, so they are enabled only when
    // there is a non-empty template and the pages did not come from a file.
    const bool hasTemplate = !m_loadedFromFile && !m_report.reportTemplate().pages.empty();
    if (m_pageSetupButton)
        m_pageSetupButton->setEnabled(hasTemplate);
    if (m_editButton)
        m_editButton->setEnabled(hasTemplate);
    m_findPage = 0;
    m_findItem = -1;
    fillOutline();
    updateNavigation(m_view->currentPage());
}

void PreviewWindow::updateNavigation(int page)
{
    // A negative page leaves the spin as it is. The blocker stops setValue from firing
    // valueChanged back into goToPage.
    if (m_pageSpin && page >= 0) {
        const QSignalBlocker block(m_pageSpin);
        m_pageSpin->setValue(page + 1);
    }
}

void PreviewWindow::fillOutline()
{
    m_outline->clear();
    const PreparedReport& r = m_report.prepared();
    // Entries prepared with the report win. Otherwise a flat list gets one entry per page, each
    // pointing at the page top (y 0).
    if (!r.outline.empty()) {
        for (const OutlineEntry& e : r.outline) {
            auto* item = new QTreeWidgetItem(m_outline, {e.text});
            item->setData(0, Qt::UserRole, e.page);
            item->setData(0, Qt::UserRole + 1, e.y);
        }
        return;
    }
    for (int i = 0; i < int(r.pages.size()); ++i) {
        auto* item = new QTreeWidgetItem(m_outline, {QStringLiteral("%1 쪽").arg(i + 1)});
        item->setData(0, Qt::UserRole, i);
        item->setData(0, Qt::UserRole + 1, 0.0);
    }
}

// Exact comparisons hold because the codes were stored as exact values in buildToolBar.
void PreviewWindow::applyZoomChoice(int index)
{
    const double z = m_zoom->itemData(index).toDouble();
    if (z == -1.0)
        m_view->fitWidth();
    else if (z == -2.0)
        m_view->fitPage();
    else
        m_view->setZoom(z);
}

// With 5 pages: (1, 0) gives 1..5, (4, 0) gives 4 and 5, (0, 3) gives 1..3, and (4, 2) gives an
// empty list.
bool PreviewWindow::printTo(QPrinter* printer, int fromPage, int toPage)
{
    const int count = int(m_report.prepared().pages.size());
    std::vector<int> pages;
    for (int p = std::max(1, fromPage); p <= (toPage <= 0 ? count : std::min(toPage, count)); ++p)
        pages.push_back(p);
    return printPages(printer, pages);
}

bool PreviewWindow::printPages(QPrinter* printer, const std::vector<int>& pages)
{
    const PreparedReport& r = m_report.prepared();
    // Only a PDF printer with an output file goes to PdfExport, and then only for the chosen
    // pages. An empty choice returns true without writing a file.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // Printing to a PDF file goes through our PDF export, whose text extracts cleanly.
        const PreparedReport chosen = pagesOf(r, QList<int>(pages.begin(), pages.end()));
        if (chosen.pages.empty())
            return true;
        PdfExport pdf;
        return exportFile(pdf, chosen, printer->outputFileName(), this);
    }
    // A document name set by the caller is kept; otherwise it is the report title, or the window
    // title when that is empty.
    if (printer->docName().isEmpty())
        printer->setDocName(r.title.isEmpty() ? windowTitle() : r.title);
    // The offset is read from the printers file on each print; a printer with no entry gets a zero
    // offset.
    const PrintOffset offset = PrintOffsets().offset(printer->printerName());
    return ReportPrinter::print(r, printer, pages, offset, this);
}

void PreviewWindow::onPrint()
{
    // At least 1 as maximum keeps the page range valid with no pages. chosenPages turns the
    // dialog's choice into 1-based page numbers, using the current page for the current-page
    // option.
    QPrinter printer(QPrinter::HighResolution);
    ReportPrinter::choosePrinter(printer, m_report.reportTemplate().settings.printerName);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, std::max(1, m_view->pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printPages(&printer,
               ReportPrinter::chosenPages(printer, m_view->pageCount(), m_view->currentPage() + 1));
}

void PreviewWindow::onPrintOptions()
{
    // The printer here only supplies the name of the printer chosen from the settings; the dialog
    // edits the stored offsets for it.
    QPrinter printer;
    ReportPrinter::choosePrinter(printer, m_report.reportTemplate().settings.printerName);
    PrintOffsets offsets;
    PrintOptionsDialog dialog(offsets, printer.printerName(), this);
    dialog.exec();
}

void PreviewWindow::onEdit()
{
    // A saved template is prepared again, so the preview shows what was designed.
    if (showDesigner(m_report, this, defaultDesignerOptions()))
        prepareAgain();
}

// The shown pages are moved out first so that a cancelled or failing prepare can put them back. A
// cancel ends with a normal refresh, while any other failure refreshes and rethrows.
void PreviewWindow::prepareAgain()
{
    // A template's dialog pages show again; cancelling them keeps the pages shown so far.
    PreparedReport shown = std::move(m_report.prepared());
    // The moved-from object has unspecified contents; clear gives prepare a known empty start.
    m_report.prepared().clear();
    try {
        m_report.prepare();
    } catch (const ReportCancelled&) {
        m_report.prepared() = std::move(shown);
    } catch (...) {
        m_report.prepared() = std::move(shown);
        refresh();
        throw;
    }
    refresh();
}

// On failure the flag stays unchanged and refresh shows whatever the report now holds before the
// error passes on. On success the flag disables page setup and edit.
void PreviewWindow::openPrepared(const QString& path)
{
    try {
        m_report.loadPrepared(path);
    } catch (...) {
        refresh();
        throw;
    }
    m_loadedFromFile = true;
    refresh();
}

void PreviewWindow::savePrepared(const QString& path)
{
    QString target = path;
    // "report" becomes "report.fp3"; "report.bak" is kept as it is.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".fp3");
    m_report.savePrepared(target);
}

// An unknown extension throws ReportError, so callers never get a null exporter.
std::unique_ptr<ReportExport> PreviewWindow::exporterFor(const QString& extension)
{
    std::unique_ptr<ReportExport> exporter;
    if (extension == QLatin1String("simple"))
        exporter = std::make_unique<SimpleTextExport>();
    else
        exporter = ReportExport::forExtension(extension);
    if (!exporter)
        throw ReportError(QStringLiteral("알 수 없는 형식: %1").arg(extension));
    return exporter;
}

void PreviewWindow::exportTo(const QString& extension, const QString& path)
{
    // Page images show the current page; every other format takes the whole report.
    const std::unique_ptr<ReportExport> exporter = exporterFor(extension);
    const PreparedReport& r = m_report.prepared();
    // A current page of -1 is taken as the first page: max gives 0, and +1 gives the 1-based page
    // 1 that pagesOf expects.
    if (dynamic_cast<ImageExport*>(exporter.get()))
        exportFile(*exporter, pagesOf(r, {std::max(0, m_view->currentPage()) + 1}), path, this);
    else
        exportFile(*exporter, r, path, this);
}

void PreviewWindow::exportWithDialog(const QString& extension)
{
    const std::unique_ptr<ReportExport> exporter = exporterFor(extension);
    // Dot-matrix output can go straight to a printer queue, as the printer takes it.
    const bool raw = extension == QLatin1String("prn");
    // The dialog gets a 0-based current page, clamped at 0, and raw decides whether it offers a
    // printer target.
    ExportDialog dialog(*exporter, m_view->pageCount(), std::max(0, m_view->currentPage()), raw,
                        this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PreparedReport chosen = pagesOf(m_report.prepared(), dialog.pages());
    // For a printer target the export is written into memory and sent as one raw job titled like a
    // print job. A user cancel returns quietly; any other failure throws with the exporter's error
    // text.
    if (dialog.toPrinter()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!runExport(*exporter, this, [&] { return exporter->write(chosen, &buffer); })) {
            if (exporter->wasCancelled())
                return;
            throw ReportError(
                QStringLiteral("내보내지 못했습니다.\n%1").arg(exporter->errorString()));
        }
        QString error;
        const QString title = chosen.title.isEmpty() ? windowTitle() : chosen.title;
        if (!PrintJobs::printRaw(dialog.printer(), bytes, title, &error))
            throw ReportError(error);
        return;
    }
    const QString path = dialog.path();
    // The file is opened only when the export finished (not cancelled) and the dialog asked for
    // it.
    if (exportFile(*exporter, chosen, path, this) && dialog.openAfterExport() &&
        !ShellOpen::open(this, path))
        throw ReportError(QStringLiteral("%1 파일을 열 프로그램이 없습니다.").arg(path));
}

// Returns true on success and false on a user cancel; any other failure throws ReportError with
// the text from exportToFile.
bool PreviewWindow::exportFile(ReportExport& exporter, const PreparedReport& report,
                               const QString& path, QWidget* parent)
{
    QString error;
    if (runExport(exporter, parent, [&] { return exportToFile(exporter, report, path, &error); }))
        return true;
    if (exporter.wasCancelled())
        return false;
    throw ReportError(QStringLiteral("내보내지 못했습니다.\n%1").arg(error));
}

bool PreviewWindow::runExport(ReportExport& exporter, QWidget* parent,
                              const std::function<bool()>& work)
{
    // A stopped export leaves nothing behind: its files are temporary until it ends.
    WorkProgress progress(parent, QStringLiteral("내보내기"),
                          QStringLiteral("%1쪽 내보내는 중입니다..."));
    // The callback holds the local progress by reference, so it is cleared after work before
    // progress goes out of scope.
    exporter.setProgress([&progress](int pages) { return progress.step(pages); });
    const bool done = work();
    exporter.setProgress({});
    return done;
}

void PreviewWindow::onOpen()
{
    // An empty path means the chooser was cancelled.
    const QString path = FileChooser::openFile(this, QStringLiteral("레포트 열기"), Fp3Filter);
    if (!path.isEmpty())
        openPrepared(path);
}

void PreviewWindow::onSave()
{
    const QString path = FileChooser::saveFile(this, QStringLiteral("레포트 저장"), Fp3Filter);
    if (!path.isEmpty())
        savePrepared(path);
}

void PreviewWindow::onQuickPdf()
{
    const QString path = FileChooser::saveFile(this, QStringLiteral("PDF로 내보내기"),
                                               QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        exportTo(QStringLiteral("pdf"), path);
}

void PreviewWindow::onFind()
{
    m_findBar->setVisible(true);
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

void PreviewWindow::onFindNext()
{
    if (!findNext(m_findEdit->text()))
        m_findStatus->setText(QStringLiteral("찾는 내용이 없습니다."));
}

// The search starts after the last match: page m_findPage, item m_findItem + 1. It runs pages + 1
// turns, so the start page is scanned again from item 0 at the end. With 3 pages and a last match
// at page 1 item 4, it scans page 1 from item 5, then pages 2 and 0, then page 1 from item 0. A
// match scrolls to 40 units above the item's top, no lower than 0, and highlights it. A miss
// clears the highlight and keeps the old position.
bool PreviewWindow::findNext(const QString& text)
{
    const PreparedReport& r = m_report.prepared();
    if (text.isEmpty() || r.pages.empty())
        return false;
    const int pages = int(r.pages.size());
    // The clamp keeps the start page inside the current page count.
    int page = std::clamp(m_findPage, 0, pages - 1);
    int item = m_findItem + 1;
    // At most one full turn through the pages, starting after the last match.
    for (int turn = 0; turn <= pages; ++turn) {
        const auto& items = r.pages[page].items;
        for (int i = item; i < int(items.size()); ++i) {
            if (objects::itemPlainText(items[i]).contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = i;
                m_view->goToPage(page, std::max(0.0, items[i].rect.top() - 40));
                m_view->setHighlight(page, items[i].rect);
                m_findStatus->clear();
                return true;
            }
        }
        page = (page + 1) % pages;
        item = 0;
    }
    m_view->setHighlight(-1, QRectF());
    return false;
}

void PreviewWindow::onOutline()
{
    m_outline->setVisible(!m_outline->isVisible());
}

// The same setup goes to every template page, and the pages are then prepared again. The setup
// holds portrait sizes, so landscape swaps them: 210 x 297 becomes paperWidth 297 and paperHeight
// 210.
void PreviewWindow::applyPageSetup(const PageSetup& s)
{
    for (ReportPage& p : m_report.reportTemplate().pages) {
        p.paperSize = s.paperSize;
        p.landscape = s.landscape;
        p.paperWidth = s.landscape ? s.heightMm : s.widthMm;
        p.paperHeight = s.landscape ? s.widthMm : s.heightMm;
        p.leftMargin = s.left;
        p.rightMargin = s.right;
        p.topMargin = s.top;
        p.bottomMargin = s.bottom;
    }
    prepareAgain();
}

void PreviewWindow::onPageSetup()
{
    const auto& pages = m_report.reportTemplate().pages;
    if (pages.empty())
        return;
    // Only the first page is read. min and max give the dialog portrait sizes whichever way the
    // page is stored, matching the swap in applyPageSetup.
    const ReportPage& p = pages.front();
    PageSetup current;
    current.paperSize = p.paperSize;
    current.landscape = p.landscape;
    current.widthMm = std::min(p.paperWidth, p.paperHeight);
    current.heightMm = std::max(p.paperWidth, p.paperHeight);
    current.left = p.leftMargin;
    current.right = p.rightMargin;
    current.top = p.topMargin;
    current.bottom = p.bottomMargin;
    PageSetupDialog dialog(current, this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSetup(dialog.setup());
}

void PreviewWindow::onFirst()
{
    m_view->goToPage(0);
}
// At the first page this asks for page -1, and onLast with no pages does the same; limits are left
// to goToPage.
void PreviewWindow::onPrevious()
{
    m_view->goToPage(m_view->currentPage() - 1);
}
void PreviewWindow::onNext()
{
    m_view->goToPage(m_view->currentPage() + 1);
}
void PreviewWindow::onLast()
{
    m_view->goToPage(m_view->pageCount() - 1);
}

} // namespace orvel::report

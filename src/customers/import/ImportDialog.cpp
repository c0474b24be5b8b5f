/*
 * Builds the customer import dialog and carries it from a file to stored rows. loadFile reads a
 * sheet into m_sheet. fillMapping gives each file column a combo with a guessed customer field,
 * and fillPreview redraws the first rows through the current mapping whenever a combo changes.
 * startImport checks the mapping and passes the rows, the fields and the duplicate choice to
 * CustomerImporter with a progress callback. It then reloads the customer list and closes with
 * accept. The import button stays disabled until a loaded file has at least one data row.
 */
#include "customers/import/ImportDialog.h"

#include "appcore/MainServices.h"
#include "customers/import/ColumnGuess.h"
#include "customers/import/CustomerImporter.h"
#include "data/DbError.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvel
{

// Lays out, top to bottom, the file row, the mapping table, the preview, the duplicate choice and
// the buttons. The mapping and preview tables both have stretch 1, so they share the height the
// dialog gains.
ImportDialog::ImportDialog(MainServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("고객 자료 가져오기"));
    resize(820, 620);
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("파일(CSV, xlsx)"));
    m_fileEdit = new QLineEdit;
    m_fileEdit->setObjectName(QStringLiteral("fileEdit"));
    m_fileEdit->setAccessibleName(fileLabel->text());
    fileLabel->setBuddy(m_fileEdit);
    auto* browseButton = new QPushButton(QStringLiteral("찾아보기..."));
    browseButton->setObjectName(QStringLiteral("browseButton"));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(browseButton);
    layout->addLayout(fileRow);
    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("fileInfo"));
    layout->addWidget(m_info);

    auto* mappingLabel = new QLabel(QStringLiteral("열 지정 (파일의 열 → 고객 자료의 열)"));
    // Three columns: the file's title, the combo that fillMapping places in the cell, and the
    // first data row's value. There are no rows until a file is loaded.
    m_mapping = new QTableWidget(0, 3);
    m_mapping->setObjectName(QStringLiteral("mappingTable"));
    m_mapping->setAccessibleName(mappingLabel->text());
    m_mapping->setHorizontalHeaderLabels({QStringLiteral("파일의 열"),
                                          QStringLiteral("고객 자료의 열"),
                                          QStringLiteral("첫 줄의 값")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    // Text cells are read-only; a column is mapped only through the combo in column 1.
    m_mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mappingLabel->setBuddy(m_mapping);
    layout->addWidget(mappingLabel);
    layout->addWidget(m_mapping, 1);

    auto* previewLabel =
        new QLabel(QStringLiteral("미리 보기 (처음 %1줄, 저장될 모양)").arg(kPreviewRows));
    m_preview = new QTableWidget;
    m_preview->setObjectName(QStringLiteral("previewTable"));
    m_preview->setAccessibleName(previewLabel->text());
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewLabel->setBuddy(m_preview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);

    auto* duplicates = new QGroupBox(QStringLiteral(
        "그룹, 이름, 우편번호, 주소가 같은 자료가 이미 있으면 (가져오기 전체에 적용)"));
    auto* duplicateRow = new QHBoxLayout(duplicates);
    m_skip = new QRadioButton(QStringLiteral("건너뛰기"));
    m_skip->setObjectName(QStringLiteral("skipDuplicates"));
    m_store = new QRadioButton(QStringLiteral("그래도 저장"));
    m_store->setObjectName(QStringLiteral("storeDuplicates"));
    // Skipping is the default duplicate rule until the user picks the other button.
    m_skip->setChecked(true);
    duplicateRow->addWidget(m_skip);
    duplicateRow->addWidget(m_store);
    duplicateRow->addStretch();
    layout->addWidget(duplicates);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_importButton = new QPushButton(QStringLiteral("가져오기"));
    m_importButton->setObjectName(QStringLiteral("importButton"));
    // loadFile enables this only when the file has data rows, so an import never starts on an
    // empty sheet.
    m_importButton->setEnabled(false);
    auto* closeButton = new QPushButton(QStringLiteral("닫기"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(m_importButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Enter in the file box reads the file; it must not press a button of the dialog.
    for (QPushButton* b : {browseButton, m_importButton, closeButton})
        b->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, [this] { guarded([this] { browse(); }); });
    connect(m_fileEdit, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { loadFile(m_fileEdit->text()); }); });
    connect(m_importButton, &QPushButton::clicked, this,
            [this] { guarded([this] { startImport(); }); });
    // Close rejects the dialog, so nothing is imported and the customer list is not reloaded.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns at once when no one is logged in. Otherwise the dialog is modal over the main window and
// is destroyed when exec returns, so a loaded sheet lasts only one call.
void ImportDialog::run(MainServices& services)
{
    if (!services.context().LoggedIn)
        return;
    ImportDialog dialog(services, services.window());
    dialog.exec();
}

void ImportDialog::browse()
{
    // Starts in the home folder when the box is empty, otherwise in the folder of the path typed
    // there.
    const QString start = m_fileEdit->text().isEmpty()
                              ? QDir::homePath()
                              : QFileInfo(m_fileEdit->text()).absolutePath();
    const QString path = QFileDialog::getOpenFileName(
        this, windowTitle(), start,
        QStringLiteral("고객 자료 (*.csv *.txt *.xlsx);;모든 파일 (*)"));
    // A cancelled file dialog gives an empty path and leaves the loaded file as it was.
    if (path.isEmpty())
        return;
    m_fileEdit->setText(QDir::toNativeSeparators(path));
    loadFile(path);
}

// Reads into a local table first, so a failed read keeps the previous sheet, mapping and preview.
// Only on success are m_sheet and m_loadedPath replaced.
bool ImportDialog::loadFile(const QString& path)
{
    SheetTable sheet;
    QString error;
    if (!readSheetFile(path, &sheet, &error)) {
        m_services.msgDlg(error, 0);
        return false;
    }
    m_sheet = std::move(sheet);
    m_loadedPath = path;
    // After browse, the box holds the native form of the path. Where that differs from path, the
    // box is set back to path as given.
    if (m_fileEdit->text() != path)
        m_fileEdit->setText(path);
    // Shows the encoding, the number of header columns and the data row count with locale digit
    // grouping, e.g. 12,345 rows.
    m_info->setText(QStringLiteral("%1, 제목 %2열, 자료 %3줄")
                        .arg(m_sheet.encoding)
                        .arg(m_sheet.header.size())
                        .arg(QLocale().toString(qlonglong(m_sheet.rows.size()))));
    fillMapping();
    fillPreview();
    m_importButton->setEnabled(!m_sheet.rows.empty());
    return true;
}

// Rebuilds one mapping row per header column. Setting the row count to zero first drops the old
// items and combo widgets, so no combo of a previous file remains. The first entry of each combo
// has empty data and means the column is not imported. The other entries follow importColumns and
// carry their field as data.
void ImportDialog::fillMapping()
{
    const QStringList guessed = guessColumns(m_sheet.header);
    m_mapping->setRowCount(0);
    m_mapping->setRowCount(int(m_sheet.header.size()));
    const QStringList first = m_sheet.rows.empty() ? QStringList() : m_sheet.rows.front().cells;
    for (int i = 0; i < m_sheet.header.size(); ++i) {
        // A blank title is shown by its position i + 1, so the third column reads as column 3.
        const QString title = m_sheet.header[i].isEmpty() ? QStringLiteral("(%1번째 열)").arg(i + 1)
                                                          : m_sheet.header[i];
        m_mapping->setItem(i, 0, new QTableWidgetItem(title));
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("map_%1").arg(i));
        combo->setAccessibleName(title);
        combo->addItem(QStringLiteral("(가져오지 않음)"), QString());
        for (const ImportColumn& c : importColumns())
            combo->addItem(c.caption, c.field);
        // findData gives -1 when the guess names no entry; max turns that into 0, the not-imported
        // entry. guessed.value(i) is empty when guessColumns returned fewer entries than there are
        // columns.
        combo->setCurrentIndex(std::max(0, combo->findData(guessed.value(i))));
        // Any change of a combo redraws the preview, so the preview always shows the current
        // mapping.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { fillPreview(); });
        m_mapping->setCellWidget(i, 1, combo);
        // first.value(i) is empty when the first row is shorter than the header.
        m_mapping->setItem(i, 2, new QTableWidgetItem(first.value(i).trimmed()));
    }
    m_mapping->resizeColumnToContents(0);
    m_mapping->setColumnWidth(1, 160);
}

QComboBox* ImportDialog::comboAt(int fileColumn) const
{
    // Null when the cell holds no combo widget.
    return qobject_cast<QComboBox*>(m_mapping->cellWidget(fileColumn, 1));
}

// One entry per file column, in file order, with empty text for not imported. For example, three
// columns with only the second mapped give "", that field, "".
QStringList ImportDialog::mapping() const
{
    QStringList fields;
    for (int i = 0; i < m_mapping->rowCount(); ++i) {
        const QComboBox* combo = comboAt(i);
        fields << (combo ? combo->currentData().toString() : QString());
    }
    return fields;
}

void ImportDialog::setMapping(int fileColumn, const QString& field)
{
    // A field that no combo entry carries falls back to index 0, not imported.
    if (QComboBox* combo = comboAt(fileColumn))
        combo->setCurrentIndex(std::max(0, combo->findData(field)));
}

// The preview columns follow importColumns order, not the file's. indexOf finds the first file
// column mapped to a field, so a field mapped twice is shown once, from its first column. The row
// headers show each row's source line instead of 1 to n.
void ImportDialog::fillPreview()
{
    const QStringList fields = mapping();
    QList<int> shown;
    QStringList titles;
    for (const ImportColumn& c : importColumns()) {
        const int at = int(fields.indexOf(c.field));
        if (at < 0)
            continue;
        shown << at;
        titles << c.caption;
    }
    // clear drops the old items and header labels before the column count changes.
    m_preview->clear();
    m_preview->setColumnCount(int(shown.size()));
    m_preview->setHorizontalHeaderLabels(titles);
    // At most kPreviewRows rows: a file with 4 data rows shows 4, and one with 500 shows 10.
    const int rows = int(std::min<size_t>(m_sheet.rows.size(), kPreviewRows));
    m_preview->setRowCount(rows);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        const SheetRow& row = m_sheet.rows[size_t(r)];
        lines << QString::number(row.line);
        for (int c = 0; c < shown.size(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(row.cells.value(shown[c]).trimmed()));
    }
    m_preview->setVerticalHeaderLabels(lines);
}

// mappingProblem gives empty text when the mapping can be used. Otherwise its message is shown and
// nothing is stored.
void ImportDialog::startImport()
{
    const QStringList fields = mapping();
    const QString problem = CustomerImporter::mappingProblem(fields);
    if (!problem.isEmpty()) {
        m_services.msgDlg(problem, 0);
        return;
    }
    const LoginContext& ctx = m_services.context();
    CustomerImporter importer(m_services.db().DBConnect, ctx.CustomerTable, ctx.UserId);
    const int total = int(m_sheet.rows.size());
    // The range is 0 to the number of data rows, so the bar follows the handled count reported by
    // the callback.
    QProgressDialog progress(QStringLiteral("고객 자료를 저장하는 중입니다..."),
                             QStringLiteral("취소"), 0, total, this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // With both off, reaching the last row neither hides nor resets the dialog. It is closed
    // explicitly below, on both the error path and the success path.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    ImportResult result;
    try {
        result = importer.run(m_sheet, fields,
                              m_skip->isChecked() ? DuplicateChoice::Skip : DuplicateChoice::Store,
                              [&progress](int handled, int) {
                                  if (!progress.wasCanceled())
                                      progress.setValue(handled); // lets the cancel through
                                  return !progress.wasCanceled();
                              });
    } catch (const DbError& e) {
        progress.close();
        m_services.msgDlg(QStringLiteral("가져오기를 시작할 수 없습니다.\n") + e.message(), 0);
        return;
    }
    progress.close();
    // Runs whenever importer.run returns, cancelled or not. The list is reloaded and the summary
    // shown before accept closes the dialog.
    m_services.refreshCustomerList();
    m_services.msgDlg(result.summary(), 0);
    accept();
}

} // namespace orvel

/*
 * Builds the export dialog for one exporter: a target group (file path with a browse button, plus
 * an optional printer choice), a page-range group, one editor per exporter option and an
 * open-afterwards box. The constructor first replays the options remembered for this format into
 * the exporter, so options() then yields those values and the editors start from them. On OK,
 * accept() runs check(), which turns the page choice into m_pages and writes each editor's value
 * back through setOption. Only when every step passes are the exporter's options, the typed path
 * and the open-after flag stored in a static per-format table, which later dialogs read during the
 * same run.
 */
#include "report/preview/ExportDialog.h"

#include "platform/DialogButtons.h"
#include "platform/MsgBox.h"
#include "report/export/ExportFile.h"
#include "report/export/ReportExport.h"
#include "report/preview/FileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvel::report
{

namespace
{

/// What was chosen last, per format (by its name), for the rest of the run.
struct Remembered {
    // Option values keyed by option key; the constructor replays them through setOption before the
    // editors are built.
    QHash<QString, QVariant> options;
    // The path as typed and trimmed, without the extension path() adds. It is left unchanged when
    // the last export went to a printer.
    QString path;
    bool openAfter = false;
};

// A function-local static, so the table is created on first use and lasts for the rest of the run;
// forgetSettings empties it.
QHash<QString, Remembered>& remembered()
{
    static QHash<QString, Remembered> r;
    return r;
}

} // namespace

// currentPage is clamped into [0, pageCount-1]. For example, pageCount 3 with currentPage 7 gives
// 2, and pageCount 0 gives the range [0, 0], so any value becomes 0.
ExportDialog::ExportDialog(ReportExport& exporter, int pageCount, int currentPage,
                           bool offerPrinter, QWidget* parent)
    : QDialog(parent), m_exporter(exporter), m_pageCount(pageCount),
      m_currentPage(std::clamp(currentPage, 0, std::max(0, pageCount - 1)))
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(QStringLiteral("내보내기 - %1").arg(exporter.name()));
    // value() returns an empty Remembered (no options, empty path, openAfter false) for a format
    // not yet exported. The replay must come before options() is read below; setOption's result is
    // ignored here.
    const Remembered last = remembered().value(exporter.name());
    for (auto it = last.options.begin(); it != last.options.end(); ++it)
        m_exporter.setOption(it.key(), it.value());

    // Where it goes.
    auto* target = new QGroupBox(QStringLiteral("저장할 곳"), this);
    m_path = new QLineEdit(last.path, target);
    m_path->setObjectName(QStringLiteral("pathEdit"));
    m_path->setAccessibleName(QStringLiteral("파일 이름"));
    m_browse = new QPushButton(QStringLiteral("찾아보기(&B)..."), target);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    // Kept from becoming the default button when it takes focus, so Enter does not open the file
    // chooser.
    m_browse->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &ExportDialog::onBrowse);
    auto* fileRow = new QHBoxLayout;
    auto* targetLayout = new QVBoxLayout(target);
    // The printer widgets exist only when offerPrinter is set. Otherwise m_toFile, m_toPrinter and
    // m_printers stay nullptr, which toPrinter(), printer() and updateEnabled() test for.
    if (offerPrinter) {
        m_toFile = new QRadioButton(QStringLiteral("파일로 저장(&L)"), target);
        m_toFile->setObjectName(QStringLiteral("toFileButton"));
        m_toFile->setChecked(true);
        m_toPrinter = new QRadioButton(QStringLiteral("프린터로 바로 보내기(&R)"), target);
        m_toPrinter->setObjectName(QStringLiteral("toPrinterButton"));
        m_printers = new QComboBox(target);
        m_printers->setObjectName(QStringLiteral("printerBox"));
        m_printers->setAccessibleName(QStringLiteral("프린터"));
        // Each item's text marks the default printer, while its data holds the bare name, which is
        // what printer() returns.
        const QString fallback = QPrinterInfo::defaultPrinterName();
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            m_printers->addItem(name == fallback ? name + QStringLiteral(" (기본 프린터)") : name,
                                name);
        // findData gives -1 when there is no default printer or it is not listed; std::max then
        // falls back to the first printer.
        m_printers->setCurrentIndex(std::max(0, m_printers->findData(fallback)));
        // With no printers the printer radio cannot be picked, so the output stays on the file.
        m_toPrinter->setEnabled(m_printers->count() > 0);
        targetLayout->addWidget(m_toFile);
        // Only m_toFile is connected: both radios share the group box as parent, so they are
        // auto-exclusive, and checking either one toggles m_toFile.
        connect(m_toFile, &QRadioButton::toggled, this, &ExportDialog::updateEnabled);
    }
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(m_browse);
    targetLayout->addLayout(fileRow);
    if (offerPrinter) {
        auto* printerRow = new QHBoxLayout;
        printerRow->addWidget(m_toPrinter);
        printerRow->addWidget(m_printers, 1);
        targetLayout->addLayout(printerRow);
    }

    // Which pages.
    auto* pages = new QGroupBox(QStringLiteral("쪽 범위"), this);
    m_allPages = new QRadioButton(QStringLiteral("모든 쪽(&A)"), pages);
    m_allPages->setObjectName(QStringLiteral("allPagesButton"));
    m_allPages->setChecked(true);
    m_currentPageButton =
        new QRadioButton(QStringLiteral("현재 쪽(&C) (%1쪽)").arg(m_currentPage + 1), pages);
    m_currentPageButton->setObjectName(QStringLiteral("currentPageButton"));
    // With zero pages the clamped index 0 would name a page that does not exist.
    m_currentPageButton->setEnabled(pageCount > 0);
    m_rangePages = new QRadioButton(QStringLiteral("쪽 지정(&G):"), pages);
    m_rangePages->setObjectName(QStringLiteral("rangePagesButton"));
    m_range = new QLineEdit(pages);
    m_range->setObjectName(QStringLiteral("rangeEdit"));
    m_range->setAccessibleName(QStringLiteral("내보낼 쪽"));
    m_range->setPlaceholderText(QStringLiteral("예: 1-3,5"));
    // Typing a range selects the range choice. textEdited fires only on user edits, not on
    // setText.
    connect(m_range, &QLineEdit::textEdited, this, [this] { m_rangePages->setChecked(true); });
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_rangePages);
    rangeRow->addWidget(m_range, 1);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->addWidget(m_allPages);
    pagesLayout->addWidget(m_currentPageButton);
    pagesLayout->addLayout(rangeRow);

    // The format's settings, when it has any.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(target);
    layout->addWidget(pages);
    // Read after the replay above, so each option.value is the remembered one when there is one.
    const QList<ExportOption> options = m_exporter.options();
    if (!options.isEmpty()) {
        auto* settings = new QGroupBox(QStringLiteral("설정"), this);
        auto* form = new QFormLayout(settings);
        for (const ExportOption& option : options) {
            // The editor is created without a parent and reparented to the group box, so it is
            // deleted with the dialog.
            QWidget* editor = optionEditor(option);
            editor->setParent(settings);
            m_editors << editor;
            // A check box carries its own label, so its row has no separate label.
            if (qobject_cast<QCheckBox*>(editor))
                form->addRow(editor);
            else
                form->addRow(option.label + QLatin1Char(':'), editor);
        }
        layout->addWidget(settings);
    }
    m_openAfter = new QCheckBox(QStringLiteral("내보낸 뒤 파일 열기(&O)"), this);
    m_openAfter->setObjectName(QStringLiteral("openAfterBox"));
    m_openAfter->setChecked(last.openAfter);
    layout->addWidget(m_openAfter);
    QDialogButtonBox* buttons = okCancelButtons(this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("내보내기"));
    layout->addWidget(buttons);
    updateEnabled();
    m_path->setFocus();
}

QWidget* ExportDialog::optionEditor(const ExportOption& option)
{
    QWidget* editor = nullptr;
    const QVariant& v = option.value;
    // The variant's type picks the editor: bool gives a check box, int a spin box, a value with
    // choices a combo box, and anything else a line edit. Choices are considered only for values
    // that are neither bool nor int.
    if (v.typeId() == QMetaType::Bool) {
        auto* box = new QCheckBox(option.label);
        box->setChecked(v.toBool());
        editor = box;
    } else if (v.typeId() == QMetaType::Int) {
        // The format checks the value when the dialog is accepted.
        auto* spin = new QSpinBox;
        // A wide range, so the spin box itself rarely clamps; acceptance is left to setOption in
        // check().
        spin->setRange(-1000000, 1000000);
        spin->setValue(v.toInt());
        editor = spin;
    } else if (!option.choices.isEmpty()) {
        auto* combo = new QComboBox;
        for (int i = 0; i < option.choices.size(); ++i)
            combo->addItem(i < option.choiceLabels.size() ? option.choiceLabels[i]
                                                          : option.choices[i],
                           option.choices[i]);
        // A value not among the choices (indexOf gives -1) selects the first choice.
        combo->setCurrentIndex(std::max(0, int(option.choices.indexOf(v.toString()))));
        editor = combo;
    } else {
        editor = new QLineEdit(v.toString());
    }
    // Each editor's object name is made from its option key.
    editor->setObjectName(QStringLiteral("option_") + option.key);
    editor->setAccessibleName(option.label);
    return editor;
}

QVariant ExportDialog::editorValue(QWidget* editor, const ExportOption& option) const
{
    Q_UNUSED(option);
    // Tests the types optionEditor creates. A combo box yields its item data (the raw choice), not
    // the label shown.
    if (auto* box = qobject_cast<QCheckBox*>(editor))
        return box->isChecked();
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->value();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentData().toString();
    return qobject_cast<QLineEdit*>(editor)->text();
}

QString ExportDialog::path() const
{
    // For example, with extension pdf, "out" becomes "out.pdf" and "out.txt" stays as it is. An
    // empty text stays empty, so check() can report it.
    QString p = m_path->text().trimmed();
    if (!p.isEmpty() && QFileInfo(p).suffix().isEmpty())
        p += QLatin1Char('.') + m_exporter.extension();
    return p;
}

void ExportDialog::setPath(const QString& path)
{
    m_path->setText(path);
}

bool ExportDialog::toPrinter() const
{
    // False whenever no printer was offered, because m_toPrinter is then nullptr.
    return m_toPrinter && m_toPrinter->isChecked();
}

QString ExportDialog::printer() const
{
    return m_printers ? m_printers->currentData().toString() : QString();
}

bool ExportDialog::openAfterExport() const
{
    return !toPrinter() && m_openAfter->isChecked();
}

void ExportDialog::updateEnabled()
{
    const bool file = !toPrinter();
    m_path->setEnabled(file);
    m_browse->setEnabled(file);
    m_openAfter->setEnabled(file);
    if (m_printers)
        m_printers->setEnabled(!file);
}

void ExportDialog::onBrowse()
{
    // The chooser starts at path(), extension included, with a filter built from the format's name
    // and extension. Cancelling (an empty result) keeps the current text.
    const QString chosen = FileChooser::saveFile(
        this, QStringLiteral("내보내기"),
        QStringLiteral("%1 (*.%2)").arg(m_exporter.name(), m_exporter.extension()), path());
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

bool ExportDialog::check(QString* error)
{
    // Which field is required depends on the target: a printer name for printer output, a path for
    // file output.
    if (toPrinter() ? printer().isEmpty() : path().isEmpty()) {
        *error = toPrinter() ? QStringLiteral("프린터를 고르십시오.")
                             : QStringLiteral("저장할 파일 이름을 입력하십시오.");
        return false;
    }
    // All pages gives 1..pageCount, which is an empty list when pageCount is 0. The current page
    // gives m_currentPage + 1. Otherwise the range text is parsed against pageCount, with
    // parsePageRange supplying the error.
    if (m_allPages->isChecked()) {
        m_pages.clear();
        for (int p = 1; p <= m_pageCount; ++p)
            m_pages << p;
    } else if (m_currentPageButton->isChecked()) {
        m_pages = {m_currentPage + 1};
    } else if (!parsePageRange(m_range->text(), m_pageCount, &m_pages, error)) {
        return false;
    }
    const QList<ExportOption> options = m_exporter.options();
    // Editors are matched to options() by index, so options() must list the same options in the
    // same order as at construction. The first rejected value stops the loop and focuses its
    // editor, but options earlier in the list are already set on the exporter.
    for (int i = 0; i < options.size() && i < m_editors.size(); ++i) {
        if (!m_exporter.setOption(options[i].key, editorValue(m_editors[i], options[i]))) {
            *error = QStringLiteral("%1: 이 값은 쓸 수 없습니다.").arg(options[i].label);
            m_editors[i]->setFocus();
            return false;
        }
    }
    return true;
}

void ExportDialog::accept()
{
    QString error;
    if (!check(&error)) {
        MsgBox::show(this, QStringLiteral("내보내기"), error, 0);
        return;
    }
    // Reached only after check() succeeded. operator[] creates the format's entry, and the options
    // are read back from the exporter, so they are the values it now holds.
    Remembered& last = remembered()[m_exporter.name()];
    last.options.clear();
    for (const ExportOption& option : m_exporter.options())
        last.options.insert(option.key, option.value);
    // A printer export leaves the remembered path as it was.
    if (!toPrinter())
        last.path = m_path->text().trimmed();
    last.openAfter = m_openAfter->isChecked();
    QDialog::accept();
}

void ExportDialog::forgetSettings()
{
    remembered().clear();
}

} // namespace orvel::report

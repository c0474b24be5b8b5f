#pragma once

// The dialog that imports customers from a CSV or .xlsx file.

#include "customers/import/SheetTable.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orvel
{

class MainServices;

/// "고객 자료 가져오기": choose a file, map its columns to the customer columns (guessed from
/// their titles), see the first rows as they will be stored, choose once what happens to
/// duplicates, then store with a progress dialog that can cancel; a summary tells what
/// was stored, skipped and refused, and the customer list is reloaded.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ImportDialog(MainServices& services, QWidget* parent = nullptr);

    /// Opens the dialog for the logged-in user (does nothing before login).
    static void run(MainServices& services);

    /// Reads the file and fills the mapping and the preview; false when it cannot be read
    /// (the reason has been shown).
    bool loadFile(const QString& path);
    /// The customer field chosen for each file column ("" for none).
    QStringList mapping() const;
    /// Chooses the customer field of a file column ("" for none).
    void setMapping(int fileColumn, const QString& field);
    /// "가져오기": checks the mapping and stores the rows.
    void startImport();

    static constexpr int kPreviewRows = 10;

    QLineEdit* fileEdit() const { return m_fileEdit; }
    QTableWidget* mappingTable() const { return m_mapping; }
    QTableWidget* previewTable() const { return m_preview; }
    QRadioButton* skipDuplicates() const { return m_skip; }
    QRadioButton* storeDuplicates() const { return m_store; }
    QPushButton* importButton() const { return m_importButton; }
    QLabel* fileInfo() const { return m_info; }

private:
    void browse();
    void fillMapping();
    void fillPreview();
    QComboBox* comboAt(int fileColumn) const;

    MainServices& m_services;
    SheetTable m_sheet;
    QString m_loadedPath;
    QLineEdit* m_fileEdit;
    QLabel* m_info;
    QTableWidget* m_mapping;
    QTableWidget* m_preview;
    QRadioButton* m_skip;
    QRadioButton* m_store;
    QPushButton* m_importButton;
};

} // namespace orvel

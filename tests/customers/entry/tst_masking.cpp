// The privacy switch: resident numbers are shown and printed masked, and masking never
// changes what is stored.
#include "EntrySession.h"
#include "app/TMainF.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridModel.h"
#include "customers/EntryPanel.h"
#include "data/Query.h"
#include "data/ResidentNumber.h"
#include "data/TMainDB.h"
#include "printing/ReportObjects.h"
#include "report/export/CsvExport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

// The same number written with a dash and as thirteen bare digits. The masked forms show the dash
// after six digits and replace the last six digits with '*'.
const QString kWhole = QStringLiteral("900101-1234567");
const QString kMasked = QStringLiteral("900101-1******");
const QString kBareWhole = QStringLiteral("8502022345678");
const QString kBareMasked = QStringLiteral("850202-2******");

/// A session of level 8 (grid entry and the entry panel) with two customers.
void addCustomers(EntrySession& s)
{
    // The two records cover both stored forms of the number; the tests expect row 0 to be the
    // dashed one.
    s.addRecord({"group_name=가", "name=강감찬", "jumin=" + kWhole, "home_tel=02-1"});
    s.addRecord({"group_name=가", "name=김유신", "jumin=" + kBareWhole, "home_tel=02-2"});
}

QString shownCell(EntrySession& s, int row)
{
    // The display role gives what the grid shows, masked or not, rather than what is stored.
    return s.model().index(row, s.column(QStringLiteral("jumin"))).data().toString();
}

void doubleClickRow(EntrySession& s, int row)
{
    CustomerGrid& g = s.grid();
    const QModelIndex cell = s.model().index(row, s.column(QStringLiteral("name")));
    g.setCurrentIndex(cell);
    // The click goes to the viewport at the cell's centre, since visualRect is in viewport
    // coordinates.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(cell).center());
}

/// The customer list printed through a form that shows the resident number, as CSV.
QString printedCsv(EntrySession& s)
{
    QFile shipped(QStringLiteral(REPORT_SHIPPED_DATA "/customer_list.fr3"));
    if (!shipped.open(QIODevice::ReadOnly))
        return {};
    QByteArray form = shipped.readAll();
    // The shipped form's home_tel field, written with &#34; quote entities, is pointed at jumin
    // instead, so the print shows the resident number.
    form.replace("&#34;home_tel&#34;", "&#34;jumin&#34;");
    // The temporary file lives until this function returns, which is after loadTemplate has read
    // it.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/masking-XXXXXX.fr3"));
    if (!file.open())
        return {};
    file.write(form);
    file.close();

    ReportObjects& reports = s.app.window().reports();
    TMainDB& db = s.app.db();
    reports.TR_View.loadTemplate(file.fileName());
    db.RPTDB.close();
    // The report database is closed, given the list's statement and reopened, so the print covers
    // the same rows as the grid.
    db.RPTDB.copyStatementFrom(db.GoDB);
    db.RPTDB.open();
    reports.bindRptdb();
    reports.TR_View.prepare();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    report::CsvExport csv;
    // Any failure above returns an empty string, which then fails the test's check for 강감찬.
    if (!csv.write(reports.TR_View.prepared(), &out))
        return {};
    return QString::fromUtf8(out.data());
}

} // namespace

class TestMasking : public QObject
{
    Q_OBJECT

private slots:
    void gridPanelAndPrintShowWhatTheSwitchSays_data()
    {
        QTest::addColumn<bool>("mask");
        QTest::addRow("off by default") << false;
        QTest::addRow("masked") << true;
    }
    void gridPanelAndPrintShowWhatTheSwitchSays()
    {
        QFETCH(bool, mask);
        EntrySession s(8, kAllColumns, mask);
        addCustomers(s);
        QCOMPARE(shownCell(s, 0), mask ? kMasked : kWhole);
        QCOMPARE(shownCell(s, 1), mask ? kBareMasked : kBareWhole);

        doubleClickRow(s, 0);
        // Field 7 of the entry panel holds the resident number loaded from row 0.
        QCOMPARE(s.panel().text(7), mask ? kMasked : kWhole);

        const QString csv = printedCsv(s);
        QVERIFY2(csv.contains(QStringLiteral("강감찬")), qPrintable(csv));
        QCOMPARE(csv.contains(kWhole), !mask);
        QCOMPARE(csv.contains(kBareWhole), !mask);
        QCOMPARE(csv.contains(kMasked), mask);
        QCOMPARE(csv.contains(kBareMasked), mask);
    }

    void panelSaveKeepsTheStoredNumberUnlessANewOneIsTyped_data()
    {
        QTest::addColumn<QString>("typed"); // null: the masked text is left as shown
        QTest::addColumn<QString>("stored");
        QTest::addRow("left masked") << QString() << kWhole;
        QTest::addRow("new number typed")
            << QStringLiteral("010203-4123456") << QStringLiteral("010203-4123456");
        QTest::addRow("emptied") << QStringLiteral("") << QString();
    }
    void panelSaveKeepsTheStoredNumberUnlessANewOneIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        EntrySession s(8, kAllColumns, true);
        addCustomers(s);
        doubleClickRow(s, 0);
        EntryPanel& p = s.panel();
        // Changing the name means the save has something to write in every case, including when
        // the number is left as shown.
        p.setText(2, QStringLiteral("강감찬2")); // another field changes in every case
        if (!typed.isNull())
            p.setText(7, typed);
        // Leaving the masked text as it is keeps the stored whole number. A new number is stored
        // as typed, and an emptied field stores nothing.
        QTest::mouseClick(p.saveButton, Qt::LeftButton);
        QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.texts().join('\n')));
        QCOMPARE(s.rows("name,jumin from %1 order by no"),
                 (QStringList{QStringLiteral("강감찬2|") + stored,
                              QStringLiteral("김유신|") + kBareWhole}));
        // The grid then shows the masked form of whatever was stored, or the original masked text
        // when the field was left alone.
        QCOMPARE(shownCell(s, 0), typed.isNull() ? kMasked : residentnumber::mask(stored));
    }

    void gridCellCommittedAsShownIsNoChange()
    {
        EntrySession s(8, kAllColumns, true);
        addCustomers(s);
        CustomerGridModel& m = s.model();
        const QModelIndex cell = m.index(0, s.column(QStringLiteral("jumin")));
        QCOMPARE(cell.data(Qt::EditRole).toString(), kMasked); // the editor starts masked
        // Committing the masked text the editor started with counts as no change, so the row stays
        // in Browsing.
        QVERIFY(m.setData(cell, kMasked, Qt::EditRole));       // and is left so
        QCOMPARE(m.rowState(), CustomerGridModel::RowState::Browsing);

        QVERIFY(m.setData(cell, QStringLiteral("770707-1000000"), Qt::EditRole));
        QCOMPARE(m.rowState(), CustomerGridModel::RowState::Editing);
        // A new number is shown masked right away, while the model holds the whole number for the
        // save.
        QCOMPARE(cell.data().toString(), QStringLiteral("770707-1******"));
        // Moving the current index to another row saves row 0, storing the whole typed number.
        s.grid().setCurrentIndex(m.index(1, s.column(QStringLiteral("name")))); // saves the row
        QVERIFY2(s.app.messages.shown().isEmpty(), qPrintable(s.app.messages.texts().join('\n')));
        QCOMPARE(s.rows("name,jumin from %1 order by no"),
                 (QStringList{QStringLiteral("강감찬|770707-1000000"),
                              QStringLiteral("김유신|") + kBareWhole}));
    }
};

QTEST_MAIN(TestMasking)
#include "tst_masking.moc"

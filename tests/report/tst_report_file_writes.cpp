// The program's own files are replaced whole or not at all: a full disk, a folder that
// may not be written or a device that fails leaves the old file byte for byte, with no
// temporary file beside it; a file that cannot be read is not written over.
#include "../support/FileTrouble.h"
#include "FailDevice.h"
#include "data/Deployment.h"
#include "labels/LabelTestSupport.h"
#include "report/Report.h"
#include "report/designer/labels/CustomSheetStore.h"
#include "report/model/ReportModel.h"
#include "report/prepared/PreparedFormat.h"
#include "report/prepared/PreparedReport.h"
#include "report/print/PrintOffsets.h"
#include "report/template/TemplateFormat.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <optional>

using namespace orvel;
using namespace orvel::report;
using namespace orvel::test;
using namespace orvel::report::labels;
using orvel::report::test::FailDevice;

namespace
{

// Writes its file at path; false (or an exception) when it failed.
using Writer = std::function<bool(const QString& path)>;

// One file kind under test: its name labels the data rows, file is the name it gets inside the
// temporary folder, old holds the valid bytes seeded there first, and write replaces them.
struct Case {
    const char* name;
    const char* file;
    QByteArray old; // a valid file of its kind, as found before the write
    Writer write;
};

// The list is built anew on every call. Data rows carry only an index into it, and the test
// function calls writers() again to get the case at that index, so the order must be the same on
// both calls.
QList<Case> writers()
{
    // One printer entry laid out as an INI array of size 1, so the old file is one that the
    // offsets code can read.
    const QByteArray offsets("[Printers]\n1\\Name=a\n1\\OffsetX=1\n1\\OffsetY=2\nsize=1\n");
    const QByteArray sheets("<?xml version=\"1.0\"?>\n<label-sheets/>\n");
    return {
        {"printer offsets", "OrvelPrinters.ini", offsets,
         [](const QString& p) {
             // The writer does not use a result from setOffset. A failure can only reach the test
             // as an exception, which runs() turns into false.
             PrintOffsets(p).setOffset(QStringLiteral("프린터"), {1.5, -0.5});
             return true;
         }},
        {"label sheets", "sheets.xml", sheets,
         [](const QString& p) {
             LabelSheet s = labeltest::sheetOf("A4", 210, 297, 70, 37, 3, 8, 0, 0.5, 70, 37);
             s.part = QStringLiteral("새 용지");
             return labels::CustomSheetStore(p).save(s);
         }},
        {"template", "form.fr3", QByteArray("<?xml version=\"1.0\"?>\n<TfrxReport/>\n"),
         [](const QString& p) {
             ReportTemplate t;
             t.pages.emplace_back();
             return TemplateFormat().writeFile(t, p);
         }},
        {"prepared report", "pages.fp3", QByteArray("old pages"),
         [](const QString& p) {
             PreparedReport r;
             r.title = QStringLiteral("목록");
             r.pages.emplace_back();
             return PreparedFormat().writeFile(r, p);
         }},
        {"deployment", "deployment.ini", QByteArray("[Web]\nSignupUrl=http://old\n"),
         [](const QString& p) {
             Deployment d;
             d.signupUrl = QStringLiteral("http://new");
             // As with the offsets writer, only an exception from save() can mark this write as
             // failed.
             d.save(p);
             return true;
         }},
    };
}

// Turns any std::exception thrown by a writer into false. A throwing writer then counts as a
// refused write instead of ending the test row.
bool runs(const Writer& write, const QString& path)
{
    try {
        return write(path);
    } catch (const std::exception&) {
        return false;
    }
}

// The owner and others get read, write and execute rights; the group bits are left out. The folder
// is given this set, and the seeded file gets it without the execute bits.
const QFile::Permissions kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

class TestFileWrites : public QObject
{
    Q_OBJECT
private slots:
    void writesAndFailures_data();
    void writesAndFailures();
    void failingDeviceIsReported_data();
    void failingDeviceIsReported();
    void unreadableOffsetsAreNotWrittenOver_data();
    void unreadableOffsetsAreNotWrittenOver();
};

// Each writer is paired with each trouble, giving 5 × 3 = 15 rows with names such as "template,
// disk full".
void TestFileWrites::writesAndFailures_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<QString>("trouble");
    const QList<Case> all = writers();
    for (int i = 0; i < all.size(); ++i)
        for (const char* trouble : {"none", "read-only folder", "disk full"})
            QTest::addRow("%s, %s", all[i].name, trouble) << i << QString::fromLatin1(trouble);
}

void TestFileWrites::writesAndFailures()
{
    QFETCH(int, writer);
    QFETCH(QString, trouble);
    const Case c = writers().at(writer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    writeBytes(path, c.old);
    // The old file stays writable by everyone. In the read-only-folder rows, only the folder's
    // permission can stop the write, so writing in place would still succeed there and the test
    // would catch it.
    QFile::setPermissions(path, kOpen & ~(QFile::ExeOwner | QFile::ExeOther));
    QFile::setPermissions(dir.path(), trouble == QLatin1String("read-only folder")
                                          ? kOpen & ~(QFile::WriteOwner | QFile::WriteOther)
                                          : kOpen);
    bool written = false;
    {
        // Only the refused folder is met as an ordinary user: a root process that takes
        // another file-system identity cannot reach its own /proc/self/fd, which Qt's
        // atomic save goes through.
        std::optional<AsOrdinaryUser> user;
        if (trouble == QLatin1String("read-only folder"))
            user.emplace();
        std::optional<DiskFull> full;
        if (trouble == QLatin1String("disk full"))
            full.emplace(rlim_t(c.old.size()));
        // The write runs inside this block, so the other identity and the size limit end before
        // the file is read and the folder is listed below.
        written = runs(c.write, path);
    }
    // The owner gets the folder's write right back, so the listing below works and QTemporaryDir
    // can remove the folder afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray now = fileBytes(path);
    QStringList left = folderEntries(dir.path());
    if (trouble == QLatin1String("none")) {
        QVERIFY(written);
        // Every writer produces contents different from its seed, so an unchanged file here means
        // nothing was written.
        QVERIFY(now != c.old && !now.isEmpty());
        // A ".bak" copy beside the file is allowed, but only after a successful write. After a
        // failure, the folder must hold the target file alone.
        left.removeAll(QString::fromLatin1(c.file) + QStringLiteral(".bak"));
    } else {
        QVERIFY(!written);
        QCOMPARE(now, c.old);
    }
    // Any temporary file left beside the target makes this list longer than one entry, and the
    // check fails.
    QCOMPARE(left, QStringList{QString::fromLatin1(c.file)});
}

void TestFileWrites::failingDeviceIsReported_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::addRow("template") << false;
    QTest::addRow("prepared report") << true;
}

// Both formats write to a device whose writes fail. The format must report false, and its
// errorString must carry the words "disk full".
void TestFileWrites::failingDeviceIsReported()
{
    QFETCH(bool, prepared);
    FailDevice device;
    QString error;
    bool ok = true;
    if (prepared) {
        PreparedFormat f;
        ok = f.write(PreparedReport(), &device);
        error = f.errorString();
    } else {
        TemplateFormat f;
        ok = f.write(ReportTemplate(), &device);
        error = f.errorString();
    }
    QVERIFY(!ok);
    QVERIFY2(error.contains(QLatin1String("disk full")), qPrintable(error));
}

void TestFileWrites::unreadableOffsetsAreNotWrittenOver_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<bool>("readable");
    QTest::addRow("no read permission")
        << QByteArray("[Printers]\n1\\Name=a\n1\\OffsetX=1\n1\\OffsetY=2\nsize=1\n") << false;
    QTest::addRow("broken file") << QByteArray("[Printers\nsize=\"1\n[Other]\nkeep=1\n") << true;
}

void TestFileWrites::unreadableOffsetsAreNotWrittenOver()
{
    QFETCH(QByteArray, old);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OrvelPrinters.ini"));
    writeBytes(path, old);
    QFile::setPermissions(dir.path(), kOpen);
    // Without a read right the offsets cannot be loaded. The write rights stay, so only the code's
    // own check can keep the file from being written over.
    QFile::setPermissions(path, readable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                               QFile::WriteOther
                                         : QFile::WriteOwner | QFile::WriteOther);
    QString error;
    {
        // The call runs as an ordinary user, because a root process ignores file permissions and
        // could read the unreadable file.
        AsOrdinaryUser user;
        try {
            // setOffset must throw ReportError instead of writing. If it throws nothing, error
            // stays empty and the check below fails.
            PrintOffsets(path).setOffset(QStringLiteral("b"), {1, 1});
        } catch (const ReportError& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // The read right comes back so that fileBytes can read the file in the unreadable row too.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY2(error.contains(QStringLiteral("저장할 수 없습니다")), qPrintable(error));
    QCOMPARE(fileBytes(path), old);
}

QTEST_GUILESS_MAIN(TestFileWrites)
#include "tst_report_file_writes.moc"

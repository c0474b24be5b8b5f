// Resident numbers shown masked: no whole number survives, whatever shape it was typed in.
#include "data/ResidentNumber.h"

#include <QtTest>

using namespace orvel;

class TestResidentNumber : public QObject
{
    Q_OBJECT

private slots:
    // Masking keeps the six front digits and the first back digit and replaces each further digit
    // with a star, while other characters stay as typed. A front part alone is left whole, and
    // "900101-12" becomes "900101-1*".
    void masksEveryShape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with dash") << "900101-1234567"
                                   << "900101-1******";
        QTest::newRow("without dash") << "9001011234567"
                                      << "900101-1******";
        // The spaces are dropped: the masked number comes out in the plain "900101-2******" shape.
        QTest::newRow("spaces around dash") << " 900101 - 2345678 "
                                            << "900101-2******";
        QTest::newRow("foreigner") << "020304-5123456"
                                   << "020304-5******";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("front only") << "900101"
                                    << "900101";
        QTest::newRow("partly typed back") << "900101-12"
                                           << "900101-1*";
        QTest::newRow("too many digits") << "900101-12345678"
                                         << "900101-1*******";
        // A separator other than a dash is kept where it stands.
        QTest::newRow("odd separators") << "900101.1234567"
                                        << "900101.1******";
        QTest::newRow("hangul note") << "주민 900101 1234567"
                                     << "주민 900101 1******";
        QTest::newRow("no digits") << "없음"
                                   << "없음";
    }
    void masksEveryShape()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(residentnumber::mask(text), shown);
    }

    void masksOnlyTheResidentNumberFieldAndOnlyWhenSwitchedOn()
    {
        const QString number = QStringLiteral("900101-1234567");
        // The masking switch is global state that is off by default, so this case switches it off
        // again at the end and later tests see the default.
        QVERIFY(!residentnumber::masked()); // off unless the deployment turns it on
        QCOMPARE(residentnumber::shown(QStringLiteral("jumin"), number), number);

        residentnumber::setMasked(true);
        QCOMPARE(residentnumber::shown(QStringLiteral("jumin"), number),
                 QStringLiteral("900101-1******"));
        // The field name is matched regardless of case, and any other field, such as home_tel, is
        // shown unmasked.
        QCOMPARE(residentnumber::shown(QStringLiteral("JUMIN"), number),
                 QStringLiteral("900101-1******"));
        QCOMPARE(residentnumber::shown(QStringLiteral("home_tel"), number), number);
        residentnumber::setMasked(false);
        QCOMPARE(residentnumber::shown(QStringLiteral("jumin"), number), number);
    }
};

QTEST_GUILESS_MAIN(TestResidentNumber)
#include "tst_residentnumber.moc"

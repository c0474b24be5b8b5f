// Two desks logged in as the same member on one customer table, each a main window with
// a data module of its own: a change the other desk made or a record it deleted meanwhile
// is never overwritten or lost in silence; the desk whose change could not be made is
// told so and keeps what was typed.
#include "Desk.h"
#include "app/TMainF.h"
#include "customers/CustomerGridModel.h"
#include "customers/EntryPanel.h"
#include "customers/entry/EntryController.h"
#include "data/TMainDB.h"

#include <QtTest>

using namespace orvel;
using namespace orvel::test;

namespace
{

const QString kDuplicate =
    QStringLiteral("[g][다][3][c] 는 이미 등록 되어 있습니다. 저장 하시겠습니까?");

QString tel(Desk& d, const QString& name)
{
    return d.model().cellText(d.rowOf(name), d.model().columnOf(QStringLiteral("home_tel")));
}

} // namespace

class TstTwoDesks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MemberFixture> m_f;
    std::unique_ptr<Desk> m_a;
    std::unique_ptr<Desk> m_b;
    std::unique_ptr<ScriptedMessages> m_messages; // both desks' boxes, in order

    QStringList stored() { return storedCustomers(*m_f); }
    // name|home_tel of every stored customer.
    QStringList namesAndTels()
    {
        QStringList rows;
        for (const QString& r : stored())
            rows << r.section(QLatin1Char('|'), 0, 1);
        return rows;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<MemberFixture>();
        addDeskMember(*m_f);
        // The first login creates the customer table.
        m_a = std::make_unique<Desk>(m_f->deployment());
        m_f->customers.exec(QStringLiteral("insert into `%1` (group_name, name, home_post, "
                                           "home_address, home_tel, handphone) values ('g', '가', "
                                           "'1', 'a', 't1', 'h1'), ('g', '나', '2', 'b', 't2', "
                                           "'h2')")
                                .arg(deskTable(*m_f)));
        m_a->app.window().refreshCustomerList();
        m_b = std::make_unique<Desk>(m_f->deployment());
        QCOMPARE(m_a->model().rowCount(), 2);
        QCOMPARE(m_b->model().rowCount(), 2);
        QVERIFY(&m_a->app.db().DBConnect != &m_b->app.db().DBConnect);
        m_messages = std::make_unique<ScriptedMessages>();
    }

    void cleanup()
    {
        m_messages.reset();
        m_b.reset();
        m_a.reset();
        m_f.reset();
    }

    void panelSaveOfARecordTheOtherDeskChanged()
    {
        m_a->loadForEdit(m_a->rowOf(QStringLiteral("가")));
        m_b->loadForEdit(m_b->rowOf(QStringLiteral("가")));
        m_a->panel().setText(5, QStringLiteral("tA"));
        m_a->save();
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(m_a->panel().caption(), EntryPanel::registerTitle());

        // Desk B still shows the old values; its save would overwrite A's telephone.
        m_b->panel().setText(6, QStringLiteral("hB"));
        const QStringList typed = m_b->fieldTexts();
        m_b->save();
        QCOMPARE(m_messages->texts(), QStringList{EntryController::changedElsewhereText()});
        QCOMPARE(m_b->panel().caption(), EntryPanel::editTitle());
        QCOMPARE(m_b->fieldTexts(), typed);
        QCOMPARE(namesAndTels(), (QStringList{"가|tA", "나|t2"}));

        // Read again, B's change goes through and keeps A's.
        m_messages->clear();
        m_b->app.window().refreshCustomerList();
        m_b->loadForEdit(m_b->rowOf(QStringLiteral("가")));
        m_b->panel().setText(6, QStringLiteral("hB"));
        m_b->save();
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(m_f->customers.rows(QStringLiteral("select home_tel, handphone from `%1` where "
                                                    "name='가'")
                                         .arg(deskTable(*m_f))),
                 QStringList{"tA|hB"});
    }

    void panelSaveOfUnchangedValuesIsASave()
    {
        // The server finds the record but changes nothing: still a save, not a conflict.
        m_a->loadForEdit(m_a->rowOf(QStringLiteral("가")));
        const QStringList before = stored();
        m_a->save();
        QCOMPARE(m_messages->texts(), QStringList());
        QCOMPARE(m_a->panel().caption(), EntryPanel::registerTitle());
        QCOMPARE(stored(), before);
    }

    void panelSaveOfARecordTheOtherDeskDeleted()
    {
        m_a->loadForEdit(m_a->rowOf(QStringLiteral("가")));
        m_a->panel().setText(5, QStringLiteral("tA"));
        const QStringList typed = m_a->fieldTexts();
        m_b->deleteRow(m_b->rowOf(QStringLiteral("가")));
        QCOMPARE(m_messages->texts().size(), 2); // question and completion
        m_messages->clear();
        m_a->save();
        QCOMPARE(m_messages->texts(), QStringList{EntryController::recordGoneText()});
        QCOMPARE(m_a->fieldTexts(), typed);
        QCOMPARE(namesAndTels(), QStringList{"나|t2"});
    }

    void deleteOfARecordTheOtherDeskChangedOrDeleted()
    {
        m_a->loadForEdit(m_a->rowOf(QStringLiteral("가")));
        m_a->panel().setText(2, QStringLiteral("가나"));
        m_a->save();
        m_messages->clear();
        // B was asked about "[g][가][a]", which no longer is what is stored.
        m_b->deleteRow(m_b->rowOf(QStringLiteral("가")));
        QCOMPARE(m_messages->texts(),
                 (QStringList{QStringLiteral("[g][가][a] 을(를) 삭제 하시겠습니까?"),
                              EntryController::deleteChangedText()}));
        QCOMPARE(namesAndTels(), (QStringList{"가나|t1", "나|t2"}));

        // A record both desks delete goes once; the second desk is told it was gone.
        m_messages->clear();
        m_a->deleteRow(m_a->rowOf(QStringLiteral("나")));
        m_b->deleteRow(m_b->rowOf(QStringLiteral("나")));
        QCOMPARE(m_messages->texts().last(), EntryController::deleteGoneText());
        QVERIFY(!m_messages->texts().mid(2).join('\n').contains(QStringLiteral("완료")));
        QCOMPARE(namesAndTels(), QStringList{"가나|t1"});
    }

    void gridEditsOfTheSameRecord_data()
    {
        QTest::addColumn<QString>("fieldB");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("result");
        // B edits the cell A changed: refused, A's value stays. B edits another cell:
        // both changes hold.
        QTest::addRow("same cell")
            << QStringLiteral("home_tel") << EntryController::changedElsewhereText()
            << QStringList{"tA|h1"};
        QTest::addRow("other cell")
            << QStringLiteral("handphone") << QString() << QStringList{"tA|hB"};
    }

    void gridEditsOfTheSameRecord()
    {
        QFETCH(QString, fieldB);
        QFETCH(QString, message);
        QFETCH(QStringList, result);
        m_a->editCell(m_a->rowOf(QStringLiteral("가")), QStringLiteral("home_tel"),
                      QStringLiteral("tA"));
        QCOMPARE(m_messages->texts(), QStringList());
        const int row = m_b->rowOf(QStringLiteral("가"));
        const QString value =
            fieldB == QLatin1String("home_tel") ? QStringLiteral("tB") : QStringLiteral("hB");
        m_b->editCell(row, fieldB, value);
        QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The refused value stays in B's grid, on the row, to be saved again or dropped.
        QCOMPARE(m_b->model().cellText(row, m_b->model().columnOf(fieldB)), value);
        QCOMPARE(m_f->customers.rows(QStringLiteral("select home_tel, handphone from `%1` where "
                                                    "name='가'")
                                         .arg(deskTable(*m_f))),
                 result);
    }

    void gridEditOfARecordTheOtherDeskDeleted()
    {
        m_a->deleteRow(m_a->rowOf(QStringLiteral("가")));
        m_messages->clear();
        const int row = m_b->rowOf(QStringLiteral("가"));
        m_b->editCell(row, QStringLiteral("home_tel"), QStringLiteral("tB"));
        QCOMPARE(m_messages->texts(), QStringList{EntryController::recordGoneText()});
        QCOMPARE(tel(*m_b, QStringLiteral("가")), QStringLiteral("tB"));
        QCOMPARE(namesAndTels(), QStringList{"나|t2"});
    }

    void bothRegisterTheSameCustomer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("count");
        QTest::addRow("no") << 2 << 1;
        QTest::addRow("yes") << 1 << 2;
    }

    void bothRegisterTheSameCustomer()
    {
        QFETCH(int, answer);
        QFETCH(int, count);
        m_a->registerCustomer({"g", "다", "3", "c"});
        QCOMPARE(m_messages->texts(), QStringList());
        // B's list does not show A's record, but the duplicate question still comes.
        QCOMPARE(m_b->rowOf(QStringLiteral("다")), -1);
        m_messages->queueAnswers({answer});
        m_b->registerCustomer({"g", "다", "3", "c"});
        QCOMPARE(m_messages->texts(), QStringList{kDuplicate});
        QCOMPARE(m_f->customers
                     .scalar(QStringLiteral("select count(*) from `%1` where name='다'")
                                 .arg(deskTable(*m_f)))
                     .toInt(),
                 count);
        if (answer != 1)
            QCOMPARE(m_b->panel().text(2), QStringLiteral("다"));
    }
};

QTEST_MAIN(TstTwoDesks)
#include "tst_two_desks.moc"

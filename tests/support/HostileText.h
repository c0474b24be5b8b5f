#pragma once

// Hostile text for the places where typed text reaches SQL, and the checks that go with it:
// the values, literals that store them byte-exact, and the server's general log, which
// shows whether anything but a literal ever carried them.

#include "TestDatabase.h"
#include "data/Cp949.h"

#include <QRegularExpression>
#include <QtTest>
#include <cctype>
#include <memory>
#include <utility>

namespace orvel::test
{

/// Characters whose CP949 form holds the byte of a backslash or "'" without being that
/// character. Escaping byte by byte on a latin1 connection is sound only while there are none.
inline QString quoteOrBackslashInsideCharacters()
{
    QString found;
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        const QString c = QString::fromUcs4(&u, 1);
        if (!cp949::canEncode(c))
            continue;
        const QByteArray b = cp949::encode(c);
        if (b.contains('\\') || b.contains('\''))
            found += c;
    }
    return found;
}

/// Whether some character of the text is CP949 extended Hangul whose second byte is an
/// ASCII letter ("갂" is 0x81 0x41, "갵" 0x81 0x61: the same letter in the other case).
inline bool hasLetterTrailByte(const QString& text)
{
    for (const uint u : text.toUcs4()) {
        const QByteArray b =
            cp949::encode(QString::fromUcs4(reinterpret_cast<const char32_t*>(&u), 1));
        if (b.size() == 2 && std::isalpha(static_cast<unsigned char>(b.at(1))))
            return true;
    }
    return false;
}

inline QList<std::pair<QByteArray, QString>> hostileValues()
{
    return {
        {"quote", QStringLiteral("'")},
        {"two quotes", QStringLiteral("''")},
        {"backslash", QStringLiteral("\\")},
        {"backslash quote", QStringLiteral("\\'")},
        {"or true", QStringLiteral("' or '1'='1")},
        {"line comment", QStringLiteral("--")},
        {"block comment", QStringLiteral("/* */")},
        {"second statement", QStringLiteral("; drop table x; --")},
        {"quoted second statement", QStringLiteral("'; drop table x; --")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"controls", QStringLiteral("a\tb\rc\nd\x1b"
                                    "e")},
        {"10000 characters", QString(10000, QLatin1Char('L'))},
        {"hangul", QStringLiteral("홍길동")},
        {"outside cp949", QStringLiteral("😀")},
        {"hangul backslash", QStringLiteral("홍\\")},
        {"hangul quote", QStringLiteral("홍' or '1'='1")},
        {"hangul backslash percent", QStringLiteral("홍\\%")},
        {"letter trail", QStringLiteral("갂")},
        {"letter trail other case", QStringLiteral("갵")},
        {"letter trails and quote", QStringLiteral("갂A갵' or '1'='1")},
    };
}

inline void addHostileValues()
{
    QTest::addColumn<QString>("value");
    for (const auto& [tag, value] : hostileValues())
        QTest::newRow(tag.constData()) << value;
}

/// A literal the server reads back as exactly the CP949 bytes of the text.
inline QString hexLiteral(const QString& text)
{
    const QByteArray bytes = cp949::encode(text);
    return bytes.isEmpty() ? QStringLiteral("''")
                           : QStringLiteral("x'") + QString::fromLatin1(bytes.toHex()) + '\'';
}

/// Whether the text can be stored as it is in a column of `bytes` bytes.
inline bool fitsColumn(const QString& text, int bytes)
{
    return cp949::canEncode(text) && cp949::encode(text).size() <= bytes;
}

/// The text as the program shows it after a trip through the database.
inline QString roundTrip(const QString& text)
{
    return cp949::decode(cp949::encode(text));
}

/// No message may be a statement the server could not parse.
inline void verifyNoSyntaxError(const QStringList& messages)
{
    for (const QString& m : messages)
        QVERIFY2(!m.contains(QLatin1String("syntax"), Qt::CaseInsensitive), qPrintable(m));
}

/// The statement with its quoted literals, backtick names and comments left out.
inline QString executablePart(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < s.size(); ++i) {
                if (c != '`' && s.at(i) == '\\') {
                    ++i;
                } else if (s.at(i) == c) {
                    if (i + 1 < s.size() && s.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
            out += ' ';
        } else {
            out += c;
        }
    }
    return out.simplified().toLower();
}

/// Sends every statement the server receives to mysql.general_log while it lives; at the
/// end reads back those of this test program's connections that carried the hostile
/// "drop table x". Test programs running at the same time share the server's log switch:
/// a registry table counts them, and the last one to stop restores the settings found by
/// the first.
class GeneralLog
{
public:
    GeneralLog()
    {
        Registry lock(m_db);
        m_start = m_db.scalar(QStringLiteral("select now(6)"));
        m_db.exec(QStringLiteral("replace into orvel_testlog.users values (%1, '%2', %3, '%4')")
                      .arg(QCoreApplication::applicationPid())
                      .arg(m_start, m_db.scalar(QStringLiteral("select @@global.general_log")),
                           m_db.scalar(QStringLiteral("select @@global.log_output"))));
        m_db.exec(QStringLiteral("set global log_output = 'TABLE'"));
        m_db.exec(QStringLiteral("set global general_log = 1"));
    }
    ~GeneralLog() { stop(); }

    /// Stops logging; the statements logged since the start that hold "drop table x", as
    /// sent (the log column holds them converted from the connection's latin1).
    QStringList stop()
    {
        if (m_stopped)
            return {};
        m_stopped = true;
        Registry lock(m_db);
        // Only this program's connections: every scratch database name holds its process id.
        const QString pid = QString::number(QCoreApplication::applicationPid());
        const QStringList logged = m_db.rows(
            QStringLiteral(
                "select hex(convert(argument using latin1)) from mysql.general_log "
                "where event_time >= '%1' and argument like '%drop table x%' and thread_id in "
                "(select thread_id from mysql.general_log where event_time >= '%1' and "
                "command_type = 'Connect' and instr(argument, '_%2_') > 0)")
                .arg(m_start, pid));
        const QStringList first = m_db.rows(QStringLiteral(
            "select old_general_log, old_log_output from orvel_testlog.users order by started "
            "limit 1"));
        m_db.exec(QStringLiteral("delete from orvel_testlog.users where pid = %1").arg(pid));
        if (m_db.scalar(QStringLiteral("select count(*) from orvel_testlog.users")) == "0" &&
            !first.isEmpty()) {
            m_db.exec(QStringLiteral("set global general_log = %1")
                          .arg(first.first().section(QLatin1Char('|'), 0, 0)));
            m_db.exec(QStringLiteral("set global log_output = '%1'")
                          .arg(first.first().section(QLatin1Char('|'), 1)));
        }
        QStringList statements;
        for (const QString& hex : logged)
            statements << QString::fromLatin1(QByteArray::fromHex(hex.toLatin1()));
        return statements;
    }

private:
    /// Holds the server-wide lock on the registry of running logs while it lives.
    class Registry
    {
    public:
        explicit Registry(ScratchDatabase& db) : m_db(db)
        {
            m_db.scalar(QStringLiteral("select get_lock('orvel_general_log', 60)"));
            m_db.exec(QStringLiteral("create database if not exists orvel_testlog"));
            m_db.exec(QStringLiteral(
                "create table if not exists orvel_testlog.users (pid int primary key, "
                "started varchar(32), old_general_log varchar(8), old_log_output varchar(64))"));
        }
        ~Registry() { m_db.scalar(QStringLiteral("select release_lock('orvel_general_log')")); }

    private:
        ScratchDatabase& m_db;
    };

    ScratchDatabase m_db;
    QString m_start;
    bool m_stopped = false;
};

/// The logged statements reached the server, and the hostile text only ever inside a literal.
inline void verifyOnlyInLiterals(const QStringList& logged)
{
    QVERIFY(!logged.isEmpty());
    for (const QString& statement : logged)
        QVERIFY2(!executablePart(statement).contains(QLatin1String("drop table")),
                 qPrintable(statement));
}

/// Leaves out the offscreen platform's notes about size hints and raising windows, which
/// every dialog causes. Call once per test program.
inline void quietSizeHintNotes()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.contains(QLatin1String("does not support propagateSizeHints")) &&
                !text.contains(QLatin1String("does not support raise()")))
                previous(type, context, text);
        });
}

} // namespace orvel::test

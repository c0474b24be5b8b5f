#pragma once

// The mail tests' server: smtp_sink.py (aiosmtpd) in a process of its own, and the reading
// of what it saved with Python's email package.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvel::report::test
{

inline const QString Python = QStringLiteral("/usr/bin/python3");
inline const QString Password = QStringLiteral("s3cret-비밀");

// Prints, as JSON, what a mail reader sees in a saved message (argv[1]) and writes the
// attachment's bytes to argv[2].
inline const char* ReadMail = R"(
import email, email.header, email.policy, email.utils, json, re, sys
raw = open(sys.argv[1], 'rb').read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
head = raw.split(b'\r\n\r\n', 1)[0].decode('ascii').split('\r\n')
old = email.message_from_bytes(raw)
def people(name):
    # decode_header drops the space between encoded-words as mail readers do; the newer
    # address parser keeps it in display names
    return [[str(email.header.make_header(email.header.decode_header(n))), a]
            for n, a in email.utils.getaddresses(old.get_all(name, []))]
subject = []
for i, line in enumerate(head):
    if line.startswith('Subject:'):
        subject = [line] + [l for l in head[i + 1:] if l[:1] == ' ']
        break
defects = []
for part in msg.walk():
    defects += [str(d) for d in part.defects]
    for name, value in part.items():
        # the attachment's name= is RFC 2047 inside quotes on purpose, for old readers
        if part.get_content_disposition() != 'attachment' or name.lower() != 'content-type':
            defects += [str(d) for d in getattr(value, 'defects', [])]
out = {'subject': str(msg['subject']), 'headers': list(msg.keys()),
       'from': people('from'), 'to': people('to'), 'cc': people('cc'),
       'words': [len(w) for w in re.findall(r'=\?[^?\s]+\?[BbQq]\?[^?\s]*\?=',
                                             raw.decode('latin1'))],
       'subjectLines': [len(l) for l in subject],
       'bareLineFeeds': raw.replace(b'\r\n', b'').count(b'\n'),
       'defects': defects,
       'body': msg.get_body(('plain',)).get_content().replace('\r\n', '\n')}
parts = list(msg.iter_attachments())
out['attachments'] = len(parts)
if parts:
    out['filename'] = parts[0].get_filename()
    out['type'] = parts[0].get_content_type()
    legacy = [p for p in old.walk() if p.get_content_disposition() == 'attachment'][0]
    out['nameFallback'] = str(email.header.make_header(
        email.header.decode_header(legacy.get_param('name'))))
    open(sys.argv[2], 'wb').write(parts[0].get_payload(decode=True))
print(json.dumps(out))
)";

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The aiosmtpd server of smtp_sink.py on a free port, saving what it gets in a folder.
class Sink
{
public:
    Sink(const QString& certs, const QString& mode, const QString& user = {}, bool stall = false)
    {
        QStringList args{QStringLiteral(SMTP_SINK), m_dir.path(), QStringLiteral("--mode"), mode,
                         QStringLiteral("--certs"), certs};
        if (!user.isEmpty())
            args << QStringLiteral("--user") << user << QStringLiteral("--password") << Password;
        if (stall)
            args << QStringLiteral("--stall");
        m_process.start(Python, args);
        QDeadlineTimer deadline(60000); // the first TLS sink makes a key, slow on a busy machine
        while (port() == 0 && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(500);
        if (port() == 0)
            qWarning("sink did not start: %s", m_process.readAllStandardError().constData());
    }
    ~Sink()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    /// What the sink printed so far, one entry a line.
    QStringList output()
    {
        m_process.waitForReadyRead(20); // takes in what arrived while the test blocked
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int port()
    {
        for (const QString& line : output())
            if (line.startsWith(QLatin1String("ready ")))
                return line.mid(6).toInt();
        return 0;
    }
    int connections() { return int(output().count(QStringLiteral("connect"))); }
    /// The saved messages' files without their extension, in arrival order.
    QStringList messages() const
    {
        QStringList names;
        for (int i = 1; QFile::exists(m_dir.filePath(QStringLiteral("%1.json").arg(i))); ++i)
            names << m_dir.filePath(QString::number(i));
        return names;
    }
    static QJsonObject envelope(const QString& message)
    {
        return QJsonDocument::fromJson(readFile(message + QStringLiteral(".json"))).object();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_output;
};

inline QStringList strings(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& v : array.toArray())
        list << v.toString();
    return list;
}

/// What Python's email package reads in message; the attachment goes to attachmentPath.
inline QJsonObject readMail(const QString& message, const QString& attachmentPath)
{
    QProcess p;
    p.start(Python, {QStringLiteral("-c"), QString::fromUtf8(ReadMail), message, attachmentPath});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("reading the mail failed: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), size);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

} // namespace orvel::report::test

/*
 * Keeps the mail dialog's last server and address choices in an ini file through QSettings, plus
 * an optional password for the current run only. load and save read and write one "Mail" group and
 * convert the security mode through securityName and securityFromName; the password is never part
 * of that group. The remembered password lives in one process-wide record behind a mutex. Every
 * MailSettings instance shares that record, and it answers only the exact host and user it was
 * kept for.
 */
#include "report/mail/MailSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace orvel::report
{

namespace
{

// The password the user asked to keep for this run: process memory only, never written.
struct KeptPassword {
    QMutex lock;
    QString host, user, password;
};

KeptPassword& kept()
{
    // A function-local static is built on first use, so there is one record per process.
    static KeptPassword k;
    return k;
}

} // namespace

MailSettings::MailSettings(QString path) : m_path(std::move(path))
{
    // Without a path, the file is OrvelMail.ini in the application's writable configuration
    // folder.
    if (m_path.isEmpty())
        m_path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                 QStringLiteral("/OrvelMail.ini");
}

QString MailSettings::securityName(MailSecurity security)
{
    switch (security) {
    case MailSecurity::StartTls:
        return QStringLiteral("starttls");
    case MailSecurity::Tls:
        return QStringLiteral("tls");
    case MailSecurity::None:
        break;
    }
    // MailSecurity::None, and any value not listed above, maps to "none".
    return QStringLiteral("none");
}

MailSecurity MailSettings::securityFromName(const QString& name, bool* ok)
{
    const QString n = name.trimmed().toLower();
    if (ok)
        *ok = true;
    if (n == QLatin1String("starttls"))
        return MailSecurity::StartTls;
    // "ssl" is also read as Tls, although save writes only "tls".
    if (n == QLatin1String("tls") || n == QLatin1String("ssl"))
        return MailSecurity::Tls;
    // Any other name, empty included, gives None, and ok tells an explicit "none" apart from an
    // unrecognised name.
    if (ok)
        *ok = n == QLatin1String("none");
    return MailSecurity::None;
}

MailChoices MailSettings::load() const
{
    QSettings s(m_path, QSettings::IniFormat);
    MailChoices c;
    s.beginGroup(QStringLiteral("Mail"));
    c.server.host = s.value(QStringLiteral("Host")).toString();
    c.server.security = securityFromName(s.value(QStringLiteral("Security")).toString());
    bool ok = false;
    const int port = s.value(QStringLiteral("Port")).toInt(&ok);
    // A missing, non-numeric or out-of-range port falls back to SmtpSettings::defaultPort for the
    // security read just before, which is why security is read first.
    c.server.port =
        ok && port > 0 && port <= 65535 ? port : SmtpSettings::defaultPort(c.server.security);
    c.server.user = s.value(QStringLiteral("User")).toString();
    c.server.acceptAnyCertificate = s.value(QStringLiteral("AcceptAnyCertificate")).toBool();
    c.from = s.value(QStringLiteral("From")).toString();
    c.to = s.value(QStringLiteral("To")).toString();
    c.cc = s.value(QStringLiteral("Cc")).toString();
    // A missing Format keeps the default MailChoices already holds.
    c.format = s.value(QStringLiteral("Format"), c.format).toString();
    return c;
}

bool MailSettings::save(const MailChoices& choices) const
{
    // Creates the folder first so that a first save has somewhere to write the file.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Mail"));
    s.setValue(QStringLiteral("Host"), choices.server.host);
    s.setValue(QStringLiteral("Port"), choices.server.port);
    s.setValue(QStringLiteral("Security"), securityName(choices.server.security));
    s.setValue(QStringLiteral("User"), choices.server.user);
    s.setValue(QStringLiteral("AcceptAnyCertificate"), choices.server.acceptAnyCertificate);
    s.setValue(QStringLiteral("From"), choices.from);
    s.setValue(QStringLiteral("To"), choices.to);
    s.setValue(QStringLiteral("Cc"), choices.cc);
    s.setValue(QStringLiteral("Format"), choices.format);
    s.endGroup();
    // sync writes the file now, so status reports whether this write failed.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString MailSettings::rememberedPassword(const QString& host, const QString& user)
{
    KeptPassword& k = kept();
    QMutexLocker locker(&k.lock);
    // A different host or user gets an empty string, never the password kept for another account.
    return k.host == host && k.user == user ? k.password : QString();
}

void MailSettings::rememberPassword(const QString& host, const QString& user,
                                    const QString& password)
{
    KeptPassword& k = kept();
    QMutexLocker locker(&k.lock);
    k.host = host;
    k.user = user;
    k.password = password;
}

void MailSettings::forgetPassword()
{
    // Overwrites host, user and password with empty values, so every later lookup yields an empty
    // password.
    rememberPassword({}, {}, {});
}

} // namespace orvel::report

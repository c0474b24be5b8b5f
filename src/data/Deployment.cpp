#include "data/Deployment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <stdexcept>

namespace orvel
{

namespace
{

// A timeout in whole seconds, 0 to wait for ever; a missing, negative or unreadable value
// keeps the default.
int seconds(const QVariant& value, int fallback)
{
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok && n >= 0 ? n : fallback;
}

ConnectionSettings readConnection(QSettings& s, const QString& group)
{
    ConnectionSettings c;
    s.beginGroup(group);
    c.host = s.value(QStringLiteral("Host"), c.host).toString();
    c.port = s.value(QStringLiteral("Port"), c.port).toInt();
    c.socket = s.value(QStringLiteral("Socket")).toString();
    c.database = s.value(QStringLiteral("Database")).toString();
    c.user = s.value(QStringLiteral("User")).toString();
    c.password = s.value(QStringLiteral("Password")).toString();
    c.charset = s.value(QStringLiteral("Charset"), c.charset).toString();
    c.connectTimeout = seconds(s.value(QStringLiteral("ConnectTimeout")), c.connectTimeout);
    c.readTimeout = seconds(s.value(QStringLiteral("ReadTimeout")), c.readTimeout);
    c.writeTimeout = seconds(s.value(QStringLiteral("WriteTimeout")), c.writeTimeout);
    s.endGroup();
    return c;
}

void writeConnection(QSettings& s, const QString& group, const ConnectionSettings& c)
{
    s.beginGroup(group);
    s.setValue(QStringLiteral("Host"), c.host);
    s.setValue(QStringLiteral("Port"), c.port);
    s.setValue(QStringLiteral("Socket"), c.socket);
    s.setValue(QStringLiteral("Database"), c.database);
    s.setValue(QStringLiteral("User"), c.user);
    s.setValue(QStringLiteral("Password"), c.password);
    s.setValue(QStringLiteral("Charset"), c.charset);
    s.setValue(QStringLiteral("ConnectTimeout"), c.connectTimeout);
    s.setValue(QStringLiteral("ReadTimeout"), c.readTimeout);
    s.setValue(QStringLiteral("WriteTimeout"), c.writeTimeout);
    s.endGroup();
}

// An unknown word is taken as "required": a mistyped setting must not quietly turn
// encryption off. A missing or empty one means off.
TlsMode parseTls(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == QLatin1String("off"))
        return TlsMode::Off;
    if (t == QLatin1String("preferred"))
        return TlsMode::Preferred;
    return TlsMode::Required;
}

// Only a clear "no" shows resident numbers whole: a mistyped value masks them, the
// side that cannot leak them. A missing or empty one keeps them shown, as before.
bool parseMask(const QString& text)
{
    const QString t = text.trimmed().toLower();
    for (const char* no : {"", "false", "0", "no", "off"})
        if (t == QLatin1String(no))
            return false;
    return true;
}

} // namespace

QString Deployment::defaultPath(const QString& programDir)
{
    const QString env = qEnvironmentVariable("ORVEL_DEPLOYMENT");
    if (!env.isEmpty())
        return env;
    return QDir(programDir).filePath(QStringLiteral("deployment.ini"));
}

Deployment Deployment::load(const QString& path)
{
    QSettings s(path, QSettings::IniFormat);
    Deployment d;
    d.memberDirectory = readConnection(s, QStringLiteral("MemberDirectory"));
    d.startupDatabase = readConnection(s, QStringLiteral("StartupDatabase"));
    d.signupUrl = s.value(QStringLiteral("Web/SignupUrl")).toString();
    d.supportUrl = s.value(QStringLiteral("Web/SupportUrl")).toString();
    d.supportText = s.value(QStringLiteral("Web/SupportText")).toString();
    d.skinMain = s.value(QStringLiteral("Skin/Main")).toString();
    d.skinControls = s.value(QStringLiteral("Skin/Controls")).toString();
    d.skinDialogs = s.value(QStringLiteral("Skin/Dialogs")).toString();
    const TlsMode tls = parseTls(s.value(QStringLiteral("Security/TlsMode")).toString());
    // A relative CA path names a file beside the deployment file, wherever the program
    // was started from.
    QString ca = s.value(QStringLiteral("Security/TlsCa")).toString().trimmed();
    if (!ca.isEmpty())
        ca = QFileInfo(path).absoluteDir().absoluteFilePath(ca);
    for (ConnectionSettings* c : {&d.memberDirectory, &d.startupDatabase}) {
        c->tls = tls;
        c->tlsCa = ca;
    }
    d.maskResidentNumbers =
        parseMask(s.value(QStringLiteral("Privacy/MaskResidentNumbers")).toString());
    return d;
}

void Deployment::save(const QString& path) const
{
    // QSettings fills a scratch file; its bytes then replace the file in one step.
    QTemporaryDir scratch;
    const QString draft = scratch.filePath(QStringLiteral("deployment.ini"));
    if (!scratch.isValid())
        throw std::runtime_error(QStringLiteral("%1: no temporary folder").arg(path).toStdString());
    {
        QSettings s(draft, QSettings::IniFormat);
        writeConnection(s, QStringLiteral("MemberDirectory"), memberDirectory);
        writeConnection(s, QStringLiteral("StartupDatabase"), startupDatabase);
        s.setValue(QStringLiteral("Web/SignupUrl"), signupUrl);
        s.setValue(QStringLiteral("Web/SupportUrl"), supportUrl);
        s.setValue(QStringLiteral("Web/SupportText"), supportText);
        s.setValue(QStringLiteral("Skin/Main"), skinMain);
        s.setValue(QStringLiteral("Skin/Controls"), skinControls);
        s.setValue(QStringLiteral("Skin/Dialogs"), skinDialogs);
        s.setValue(QStringLiteral("Security/TlsMode"), tlsModeName(memberDirectory.tls));
        s.setValue(QStringLiteral("Security/TlsCa"), memberDirectory.tlsCa);
        s.setValue(QStringLiteral("Privacy/MaskResidentNumbers"),
                   maskResidentNumbers ? QStringLiteral("true") : QStringLiteral("false"));
        s.sync();
        if (s.status() != QSettings::NoError)
            throw std::runtime_error(QStringLiteral("%1: cannot write").arg(draft).toStdString());
    }
    QFile in(draft);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(draft, in.errorString()).toStdString());
    const QByteArray bytes = in.readAll();
    QSaveFile out(path);
    // A failed flush of the last buffered bytes (a full disk) escapes commit(): it
    // is checked first, so a cut-off file never replaces the old one.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !(out.flush() && out.commit()))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, out.errorString()).toStdString());
}

} // namespace orvel

/*
 * Runs scripts/testserver.sh to give a test its own database server in a temporary folder. Each
 * lifecycle call passes the script a verb, the folder and the server name. It returns the script's
 * stderr on failure and an empty string on success. UsePrivateServer saves the five connection
 * variables, points them at the server's socket, loopback port and root account, and writes the
 * saved values back when it goes.
 */
#include "PrivateServer.h"

#include <QProcess>
#include <iterator>

namespace orvel::test
{

namespace
{

const char* const kServerVariables[] = {"ORVEL_TEST_DB_SOCKET", "ORVEL_TEST_DB_HOST",
                                        "ORVEL_TEST_DB_PORT", "ORVEL_TEST_DB_USER",
                                        "ORVEL_TEST_DB_PASSWORD"};
const QString kName = QStringLiteral("faults");

} // namespace

PrivateServer::PrivateServer()
{
    // Zero means the variable is unset or not a number; both cases fall back to 33091.
    m_port = qEnvironmentVariableIntValue("ORVEL_TESTSERVER_PORT");
    if (m_port == 0)
        m_port = 33091;
}

PrivateServer::~PrivateServer()
{
    if (m_started)
        run({QStringLiteral("stopall"), m_dir.path()});
}

QString PrivateServer::socket() const
{
    // The socket lies inside the temporary folder and carries the server's name.
    return m_dir.filePath(kName + QStringLiteral(".sock"));
}

QString PrivateServer::run(const QStringList& args)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    QProcess p;
    p.start(QStringLiteral("bash"),
            QStringList{QStringLiteral(ORVEL_SOURCE_DIR "/scripts/testserver.sh")} + args);
    // Failure covers a run longer than two minutes, a crash and a nonzero exit.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("testserver.sh %1 failed: %2")
            .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

QString PrivateServer::start()
{
    // Set before the script runs, so the destructor sends stopall even when start reports a
    // failure.
    m_started = true;
    return run({QStringLiteral("start"), m_dir.path(), kName, QString::number(m_port)});
}

QString PrivateServer::stop()
{
    return run({QStringLiteral("stop"), m_dir.path(), kName});
}

QString PrivateServer::restart()
{
    return run({QStringLiteral("restart"), m_dir.path(), kName});
}

QString PrivateServer::pause()
{
    return run({QStringLiteral("pause"), m_dir.path(), kName});
}

QString PrivateServer::resume()
{
    return run({QStringLiteral("resume"), m_dir.path(), kName});
}

UsePrivateServer::UsePrivateServer(const PrivateServer& server)
{
    // Saved in kServerVariables order; the destructor writes them back by the same index.
    for (const char* name : kServerVariables)
        m_saved.append(qgetenv(name));
    qputenv("ORVEL_TEST_DB_SOCKET", server.socket().toLocal8Bit());
    qputenv("ORVEL_TEST_DB_HOST", "127.0.0.1");
    qputenv("ORVEL_TEST_DB_PORT", QByteArray::number(server.port()));
    qputenv("ORVEL_TEST_DB_USER", "root");
    qputenv("ORVEL_TEST_DB_PASSWORD", "");
}

UsePrivateServer::~UsePrivateServer()
{
    for (int i = 0; i < int(std::size(kServerVariables)); ++i)
        qputenv(kServerVariables[i], m_saved[i]);
}

} // namespace orvel::test

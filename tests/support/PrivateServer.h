#pragma once

// A MariaDB server of a test's own (scripts/testserver.sh), which the test may stop,
// restart on the same data, freeze and thaw while the program works.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvel::test
{

class PrivateServer
{
public:
    /// The loopback port: $ORVEL_TESTSERVER_PORT, else 33091.
    PrivateServer();
    /// Stops the server (thawing it first when frozen).
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    /// Each returns the script's complaint, "" on success.
    QString start();
    QString stop();
    QString restart();
    QString pause();
    QString resume();

    int port() const { return m_port; }
    QString socket() const;

private:
    QString run(const QStringList& args);

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_started = false;
};

/// Points serverSettings() (and so every scratch database) at a private server for the
/// life of the guard.
class UsePrivateServer
{
public:
    explicit UsePrivateServer(const PrivateServer& server);
    ~UsePrivateServer();
    UsePrivateServer(const UsePrivateServer&) = delete;
    UsePrivateServer& operator=(const UsePrivateServer&) = delete;

private:
    QList<QByteArray> m_saved;
};

} // namespace orvel::test

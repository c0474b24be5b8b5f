#pragma once

// A device that refuses every write, for the writers' failure paths.

#include <QIODevice>

namespace orvel::report::test
{

class FailDevice : public QIODevice
{
public:
    FailDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override
    {
        setErrorString(QStringLiteral("disk full"));
        return -1;
    }
};

} // namespace orvel::report::test

// The deployment file (UTF-8 INI) with the connection settings.
#include "FuzzSupport.h"
#include "data/Deployment.h"

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::writeScratch(QStringLiteral("deployment.ini"), data, size);
    const Deployment d = Deployment::load(path);
    // Writing what was read and reading it again gives the same settings.
    const QString copy = fuzz::scratchDir().filePath(QStringLiteral("copy.ini"));
    QFile::remove(copy);
    d.save(copy);
    const Deployment back = Deployment::load(copy);
    fuzz::check(back.memberDirectory.host == d.memberDirectory.host &&
                    back.memberDirectory.port == d.memberDirectory.port &&
                    back.startupDatabase.database == d.startupDatabase.database &&
                    back.supportText == d.supportText,
                "a saved deployment file reads back");
    return 0;
}

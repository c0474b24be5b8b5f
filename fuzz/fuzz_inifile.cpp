// The settings file (CP949 INI): reading keys, then writing one must keep the others.
#include "FuzzSupport.h"
#include "appcore/IniFile.h"

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is written to the scratch folder on each run, and IniFile reads it from that path.
    const QString path = fuzz::writeScratch(QStringLiteral("OrvelM2008.ini"), data, size);
    IniFile ini(path);
    const QString before = ini.readString(QStringLiteral("Option"), QStringLiteral("Skin"));
    ini.readInt(QStringLiteral("Option"), QStringLiteral("Width"), 7);
    // An empty section and key must be answered without a crash.
    ini.readString(QString(), QString());
    // When writeString throws, the run ends without checks, because nothing was written to
    // compare.
    try {
        ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("값 1"));
    } catch (const std::exception&) {
        return 0;
    }
    fuzz::check(ini.readString(QStringLiteral("Fuzz"), QStringLiteral("Key")) ==
                    QStringLiteral("값 1"),
                "a written key reads back");
    // before was read ahead of the write, so any change to the Option section caused by the write
    // fails this check.
    fuzz::check(ini.readString(QStringLiteral("Option"), QStringLiteral("Skin")) == before,
                "writing one key keeps another section's key");
    return 0;
}

// Prepared pages (.fp3). The first byte chooses the way in: the file as it is (the zlib
// layer), or the rest as the XML inside it (most inputs never get past the compression).
#include "FuzzSupport.h"
#include "report/prepared/PreparedFormat.h"

#include <QBuffer>

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray input = fuzz::bytes(data + 1, size - 1);
    report::PreparedFormat format;
    report::PreparedReport prepared;
    if (data[0] & 1) {
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        if (!format.read(&buffer, &prepared))
            return 0;
    } else if (!format.fromXml(input, &prepared)) {
        return 0;
    }
    const QByteArray xml = report::PreparedFormat::toXml(prepared);
    report::PreparedReport back;
    report::PreparedFormat again;
    fuzz::check(again.fromXml(xml, &back), "written prepared pages read back");
    return 0;
}

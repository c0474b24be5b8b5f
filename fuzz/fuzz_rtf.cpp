// RTF documents (rich text objects), read as bytes and as text.
#include "FuzzSupport.h"
#include "report/objects/RtfReader.h"

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both entry points get the same bytes. Each uses a fresh document and reader in its own
    // scope, so nothing from the byte read carries into the text read.
    const QByteArray input = fuzz::bytes(data, size);
    {
        report::objects::RichDocument doc;
        report::objects::RtfReader reader;
        reader.read(input, &doc);
    }
    {
        report::objects::RichDocument doc;
        report::objects::RtfReader reader;
        reader.readText(QString::fromUtf8(input), &doc);
    }
    return 0;
}

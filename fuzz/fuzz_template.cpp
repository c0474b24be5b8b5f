// Templates (.fr3) from bytes; a template that was read must be written and read back.
#include "FuzzSupport.h"
#include "report/template/TemplateFormat.h"

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    report::TemplateFormat format;
    const auto report = format.readBytes(fuzz::bytes(data, size));
    if (!report)
        return 0;
    const QByteArray written = report::TemplateFormat::toBytes(*report);
    report::TemplateFormat again;
    fuzz::check(again.readBytes(written) != nullptr, "a written template reads back");
    return 0;
}

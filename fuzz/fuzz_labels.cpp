// The label-sheet catalogue: one catalogue file in a folder of its own. The first byte
// chooses whether a paper-size file is beside it, so entries can name known papers.
#include "FuzzSupport.h"
#include "report/designer/labels/LabelCatalogue.h"

using namespace orvel;

namespace
{

const char PaperSizes[] = R"(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" _name="A4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" _name="US Letter" width="8.5in" height="11in"/>
</Glabels-paper-sizes>
)";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(true);
    const QDir& dir = fuzz::scratchDir();
    dir.mkpath(QStringLiteral("plain"));
    dir.mkpath(QStringLiteral("papers"));
    QFile papers(dir.filePath(QStringLiteral("papers/paper-sizes.xml")));
    if (!papers.open(QIODevice::WriteOnly))
        std::abort();
    papers.write(PaperSizes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString folder = data[0] & 1 ? QStringLiteral("papers") : QStringLiteral("plain");
    fuzz::writeScratch(folder + QStringLiteral("/fuzz-templates.xml"), data + 1, size - 1);
    report::labels::LabelCatalogue catalogue;
    catalogue.load({fuzz::scratchDir().filePath(folder)});
    for (const report::labels::LabelSheet& sheet : catalogue.sheets()) {
        QString why;
        fuzz::check(sheet.isUsable(&why), "only usable sheets are listed");
    }
    catalogue.find(QStringLiteral("a 1"), QStringLiteral("A4"));
    return 0;
}

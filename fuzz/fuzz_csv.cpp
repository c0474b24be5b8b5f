// CSV data for orvel-report: every row is read through the data source's interface.
#include "FuzzSupport.h"
#include "report/data/CsvDataSource.h"

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    report::CsvDataSource source(fuzz::bytes(data, size));
    if (!source.open())
        return 0;
    const int columns = int(source.fieldNames().size());
    int rows = 0;
    for (; !source.eof(); source.next(), ++rows)
        for (int c = -1; c <= columns; ++c)
            source.value(c);
    fuzz::check(rows == source.rowCount(), "every row is visited once");
    return 0;
}

// The scanner of :name parameters in statements and the script splitter. The pieces must
// give the statement back, each parameter name must be a name.
#include "FuzzSupport.h"
#include "data/SqlText.h"

using namespace orvel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString statement = QString::fromUtf8(fuzz::bytes(data, size));
    QString joined;
    for (const sql::Piece& piece : sql::splitParameters(statement)) {
        if (piece.isParameter) {
            fuzz::check(!piece.text.isEmpty() && !piece.text.at(0).isDigit(),
                        "a parameter has a name");
            joined += QLatin1Char(':');
        }
        joined += piece.text;
    }
    fuzz::check(joined == statement, "the pieces give the statement back");
    sql::parameterNames(statement);
    for (const QString& s : sql::splitScript(statement))
        fuzz::check(!s.isEmpty(), "no empty statement");
    return 0;
}

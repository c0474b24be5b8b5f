/*
 * Starts a run by creating the main window, then opening the data module and attaching it to the
 * window. If the open throws, the error is reported and the returned Program holds neither object.
 */
#include "app/ProgramStart.h"

#include "app/TMainF.h"
#include "data/ResidentNumber.h"
#include "data/TMainDB.h"
#include "platform/LastResort.h"
#include "platform/Skins.h"

namespace orvel
{

Program::~Program()
{
    // Detaching first drops the window's report objects while the data module they read still
    // exists.
    if (window)
        window->attachDatabase(nullptr);
    window.reset();
    db.reset();
}

Program startProgram(const Deployment& deployment)
{
    Program p;
    // The privacy switch holds for every window and report of this run.
    residentnumber::setMasked(deployment.maskResidentNumbers);
    p.window = std::make_unique<TMainF>(deployment);
    Skins::apply(p.window.get(), deployment.skinMain);
    try {
        p.db = std::make_unique<TMainDB>(deployment.startupDatabase, deployment.memberDirectory);
        p.db->open();
    } catch (const std::exception& e) {
        LastResort::report(QString::fromUtf8(e.what()));
        p.db.reset();
        p.window.reset();
        return p;
    }
    p.window->attachDatabase(p.db.get());
    return p;
}

} // namespace orvel

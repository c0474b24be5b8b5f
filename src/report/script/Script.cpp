/*
 * Wraps the script parser and interpreter. ScriptProgram compiles source once into shared
 * read-only data with lower-cased name lookups, and ScriptRunner runs it with one interpreter
 * bound to a host and limits. Every run goes through guarded, which turns interpreter failures and
 * std::exceptions into m_error and a false return, so callers check the result and then read the
 * error.
 */
#include "report/script/Script.h"

#include "report/script/ScriptInterpreter.h"
#include "report/script/ScriptParser.h"

#include <exception>

namespace orvel::report
{

std::shared_ptr<const ScriptProgram> ScriptProgram::compile(const QString& source,
                                                            ScriptError* error)
{
    auto program = std::shared_ptr<ScriptProgram>(new ScriptProgram);
    ScriptError e;
    // On a parse error the caller gets the error and nullptr, and the partly filled program is
    // released.
    if (!ScriptParser::compile(source, &program->m_data, &e)) {
        if (error)
            *error = e;
        return nullptr;
    }
    // Names are stored lower-cased so lookups ignore case; QHash::insert replaces, so of two
    // routines or globals sharing a name the later index wins.
    for (size_t i = 0; i < program->m_data.routines.size(); ++i)
        program->m_byName.insert(program->m_data.routines[i]->name.toLower(), int(i));
    for (size_t i = 0; i < program->m_data.globalNames.size(); ++i)
        program->m_globalByName.insert(program->m_data.globalNames[i].toLower(), int(i));
    // Success clears any error the caller passed in.
    if (error)
        *error = {};
    return program;
}

std::vector<ScriptProgram::Routine> ScriptProgram::routines() const
{
    std::vector<Routine> out;
    for (const auto& r : m_data.routines) {
        Routine info{r->name, {}, r->isFunction, r->line};
        for (const ScriptParam& p : r->params)
            info.parameters << p.name;
        out.push_back(std::move(info));
    }
    return out;
}

int ScriptProgram::findRoutine(const QString& name) const
{
    return m_byName.value(name.toLower(), -1);
}

int ScriptProgram::findGlobal(const QString& name) const
{
    return m_globalByName.value(name.toLower(), -1);
}

QStringList ScriptProgram::objectNames() const
{
    return QStringList(m_data.objectNames.begin(), m_data.objectNames.end());
}

// m_interpreter is built from m_program, not from the moved-from program, so m_program must be
// declared before it.
ScriptRunner::ScriptRunner(std::shared_ptr<const ScriptProgram> program, ScriptHost& host,
                           ScriptLimits limits)
    : m_program(std::move(program)),
      m_interpreter(std::make_unique<ScriptInterpreter>(m_program->data(), host, limits))
{
}

// Defined here, where ScriptInterpreter is a complete type for the unique_ptr to delete.
ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::reset()
{
    m_interpreter->reset();
    m_error = {};
}

void ScriptRunner::resetBudget()
{
    m_interpreter->resetBudget();
}

std::vector<ScriptValue> ScriptRunner::globals() const
{
    return m_interpreter->globals();
}

void ScriptRunner::restoreGlobals(const std::vector<ScriptValue>& values)
{
    m_interpreter->setGlobals(values);
}

QVariant ScriptRunner::global(const QString& name) const
{
    const int slot = m_program->findGlobal(name);
    // An unknown name gives an invalid QVariant.
    return slot < 0 ? QVariant() : m_interpreter->globals()[slot].toVariant();
}

template <typename F> bool ScriptRunner::guarded(const QString& handler, F&& run)
{
    // Clearing first means a successful run leaves no earlier error behind.
    m_error = {};
    try {
        run();
        return true;
    } catch (const ScriptFailure& f) {
        // A failure flagged as a limit becomes Limit and any other becomes Runtime; a
        // std::exception keeps no line, and the handler name is recorded either way.
        m_error.kind = f.limit ? ScriptError::Limit : ScriptError::Runtime;
        m_error.message = f.message;
        m_error.line = f.line;
        m_error.routine = f.routine;
    } catch (const std::exception& e) {
        m_error.kind = ScriptError::Runtime;
        m_error.message = QStringLiteral("내부 오류: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    m_error.handler = handler;
    return false;
}

bool ScriptRunner::runMain()
{
    return guarded({}, [&] { m_interpreter->runMain(); });
}

bool ScriptRunner::knownRoutine(int routine)
{
    // Shared range check for call and callHandler; an out-of-range index is a runtime error with
    // no handler name.
    if (routine >= 0 && routine < int(m_program->data().routines.size()))
        return true;
    m_error = {
        ScriptError::Runtime, QStringLiteral("스크립트에 없는 프로시저입니다"), 0, 0, {}, {}};
    return false;
}

bool ScriptRunner::call(int routine, const QVariantList& args, QVariant* result)
{
    if (!knownRoutine(routine))
        return false;
    const auto& routines = m_program->data().routines;
    return guarded(routines[routine]->name, [&] {
        std::vector<ScriptValue> values;
        values.reserve(args.size());
        for (const QVariant& a : args)
            values.push_back(ScriptValue::fromVariant(a));
        // *result is written only when the call returns normally.
        const ScriptValue v = m_interpreter->call(routine, std::move(values));
        if (result)
            *result = v.toVariant();
    });
}

bool ScriptRunner::callHandler(int routine, int sender)
{
    if (!knownRoutine(routine))
        return false;
    const auto& routines = m_program->data().routines;
    return guarded(routines[routine]->name, [&] {
        std::vector<ScriptValue> values;
        // The sender is passed only to a routine that declares parameters, and a negative sender
        // passes a default ScriptValue.
        if (!routines[routine]->params.empty())
            values.push_back(sender < 0 ? ScriptValue() : ScriptValue::object(sender));
        m_interpreter->call(routine, std::move(values));
    });
}

bool ScriptRunner::callHandler(const QString& name, int sender)
{
    // Lookup ignores case; an unknown name is an error naming it, and nothing is called.
    const int routine = m_program->findRoutine(name);
    if (routine < 0) {
        m_error = {ScriptError::Runtime,
                   QStringLiteral("스크립트에 없는 프로시저입니다: '%1'").arg(name),
                   0,
                   0,
                   name,
                   {}};
        return false;
    }
    return callHandler(routine, sender);
}

qint64 ScriptRunner::stepsUsed() const
{
    return m_interpreter->steps();
}

double ScriptRunner::millisecondsUsed() const
{
    return m_interpreter->milliseconds();
}

} // namespace orvel::report

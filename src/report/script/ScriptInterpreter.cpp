/*
 * Runs a compiled script tree against the host. runMain and call are the entries: each starts the
 * shared clock, checks the budget, and on failure adds the current line to the ScriptFailure
 * before rethrowing. Statements go through exec, which counts one step per statement and returns a
 * Flow that loops and routine bodies use to stop early. invoke fills a reused per-depth frame from
 * the routine's slot initialisers and arguments, and Entry restores frame, routine, depth and line
 * when the routine returns or throws. Globals and host object handles persist across entries until
 * reset, and steps and time accumulate until resetBudget.
 */
#include "report/script/ScriptInterpreter.h"

#include "report/script/ScriptBuiltins.h"
#include "report/script/ScriptOps.h"

#include <algorithm>

namespace orvel::report
{

using ScriptOps::fail;

/// Keeps the interpreter's position (frame, routine, depth) across one routine call and
/// gives it back however the call ends.
class ScriptInterpreter::Entry
{
public:
    explicit Entry(ScriptInterpreter& in)
        : m_in(in), m_frame(in.m_frame), m_routine(in.m_routine), m_depth(in.m_depth),
          m_line(in.m_line)
    {
    }
    // Runs on normal return and during unwinding alike, so a routine that throws still leaves the
    // caller's frame pointer and depth as they were, and the caller's later locals resolve against
    // its own frame.
    ~Entry()
    {
        m_in.m_frame = m_frame;
        m_in.m_routine = m_routine;
        m_in.m_depth = m_depth;
        m_in.m_line = m_line;
    }

private:
    ScriptInterpreter& m_in;
    ScriptValue* m_frame;
    const ScriptRoutine* m_routine;
    int m_depth;
    int m_line;
};

ScriptInterpreter::ScriptInterpreter(const ScriptProgramData& program, ScriptHost& host,
                                     const ScriptLimits& limits)
    : m_prog(program), m_host(host), m_limits(limits)
{
    reset();
}

void ScriptInterpreter::reset()
{
    m_globals = m_prog.globalInit;
    // -2 marks a slot not looked up yet, which keeps it distinct from the host's -1 for no such
    // object.
    m_objects.assign(m_prog.objectNames.size(), -2);
    m_clockDepth = 0;
    resetBudget();
}

void ScriptInterpreter::resetBudget()
{
    m_steps = 0;
    m_nextCheck = 0;
    m_usedNs = 0;
    // Restarting the timer while an entry runs makes the new budget count from now rather than
    // from the start of that entry.
    if (m_clockDepth > 0)
        m_clock.start();
}

void ScriptInterpreter::setGlobals(const std::vector<ScriptValue>& values)
{
    if (values.size() == m_globals.size())
        m_globals = values;
}

// ---- budgets

// An entry made while another runs (a host call that runs a handler) shares its clock.
void ScriptInterpreter::startClock()
{
    // Only the outermost entry starts the timer; nested entries only raise the depth, so their
    // time falls inside the outer measurement and is not counted twice.
    if (m_clockDepth++ == 0)
        m_clock.start();
}

void ScriptInterpreter::stopClock()
{
    // An unmatched stop at depth zero does nothing; elapsed time is added only when the outermost
    // entry ends.
    if (m_clockDepth > 0 && --m_clockDepth == 0)
        m_usedNs += m_clock.nsecsElapsed();
}

void ScriptInterpreter::limit(const QString& message)
{
    // Throwing unwinds every nested exec and invoke at once; execTry passes limit failures on, so
    // a script cannot catch its own budget.
    throw ScriptFailure{message, true, false, 0, {}};
}

void ScriptInterpreter::checkpoint()
{
    if (m_steps > m_limits.maxSteps)
        limit(QStringLiteral("실행 단계 한도(%1)를 넘었습니다. 끝나지 않는 반복이 있는지 "
                             "확인하세요")
                  .arg(m_limits.maxSteps));
    // Time used is the total of finished entries plus the running timer while an entry is active;
    // maxMilliseconds is scaled to nanoseconds in 64 bits.
    const qint64 used = m_usedNs + (m_clockDepth > 0 ? m_clock.nsecsElapsed() : 0);
    if (used > qint64(m_limits.maxMilliseconds) * 1000000)
        limit(QStringLiteral("실행 시간 한도(%1 ms)를 넘었습니다").arg(m_limits.maxMilliseconds));
    // The next full check comes 1024 steps later, so the clock is read about once per 1024
    // statements, but never later than the first step past maxSteps; e.g. maxSteps 1500 checked at
    // step 1024 gives min(2048, 1501) = 1501.
    m_nextCheck = std::min(m_steps + 1024, m_limits.maxSteps + 1);
}

// ---- entries

void ScriptInterpreter::runMain()
{
    Entry entry(*this);
    startClock();
    // Main code runs with no frame or routine; Entry puts back whatever was current, so runMain
    // also works when entered from inside a host call.
    m_frame = nullptr;
    m_routine = nullptr;
    try {
        checkpoint();
        execList(m_prog.main);
    } catch (ScriptFailure& f) {
        // Failures raised inside routines are already located by invoke, so only failures from
        // main code take the line here.
        if (!f.located) {
            f.line = m_line;
            f.located = true;
        }
        // The clock is stopped on every path out, so a failing nested entry leaves m_clockDepth
        // balanced.
        stopClock();
        throw;
    } catch (...) {
        stopClock();
        throw;
    }
    stopClock();
}

ScriptValue ScriptInterpreter::call(int routine, std::vector<ScriptValue> args)
{
    const ScriptRoutine& r = *m_prog.routines.at(routine);
    startClock();
    try {
        checkpoint();
        // Missing arguments are padded with null values and extra ones dropped, so every params
        // index below has a matching argument.
        args.resize(r.params.size());
        // A var parameter called from outside has no caller's variable: give it a cell.
        std::vector<ScriptValue> cells;
        // cells is allocated only when some parameter is var; it lives until invoke returns, so
        // the references into it stay valid for the whole call.
        if (std::any_of(r.params.begin(), r.params.end(),
                        [](const ScriptParam& p) { return p.byRef; }))
            cells.resize(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            if (r.params[i].byRef) {
                // Whatever was passed for a var parameter is discarded; the routine gets a fresh
                // variable holding the parameter type's initial value.
                cells[i] = ScriptOps::initial(r.params[i].type);
                args[i] = ScriptValue::ref(&cells[i]);
            } else if (args[i].isNull()) {
                // A null argument becomes the initial value of the parameter's type.
                args[i] = ScriptOps::initial(r.params[i].type);
            }
        }
        ScriptValue result = invoke(r, args.data(), args.size());
        stopClock();
        return result;
    } catch (...) {
        stopClock();
        throw;
    }
}

ScriptValue ScriptInterpreter::callRoutine(const ScriptExpr& call)
{
    const ScriptRoutine& r = *m_prog.routines[call.slot];
    // Up to eight arguments are held on the stack, so ordinary calls need no heap allocation; more
    // arguments go into a vector.
    constexpr size_t Small = 8;
    const size_t n = call.args.size();
    ScriptValue small[Small];
    std::vector<ScriptValue> large;
    ScriptValue* args = small;
    if (n > Small) {
        large.resize(n);
        args = large.data();
    }
    for (size_t i = 0; i < n; ++i)
        args[i] =
            r.params[i].byRef ? ScriptValue::ref(&variable(*call.args[i])) : eval(*call.args[i]);
    return invoke(r, args, n);
}

ScriptValue ScriptInterpreter::invoke(const ScriptRoutine& r, ScriptValue* args, size_t count)
{
    // Checked before Entry and the frame are touched, so a limit failure leaves the interpreter's
    // position unchanged.
    if (m_depth >= m_limits.maxCallDepth)
        limit(QStringLiteral("호출 깊이 한도(%1)를 넘었습니다. 끝나지 않는 재귀 호출인지 "
                             "확인하세요")
                  .arg(m_limits.maxCallDepth));
    Entry entry(*this);
    // Frames are created the first time a depth is reached and kept afterwards; unique_ptr keeps a
    // frame in place when m_frames grows, so var references into it stay valid.
    if (m_frames.size() <= size_t(m_depth))
        m_frames.push_back(std::make_unique<std::vector<ScriptValue>>());
    std::vector<ScriptValue>& frame = *m_frames[m_depth];
    // Every slot is reset to the routine's initial values, which clears what the previous call at
    // this depth left.
    frame.assign(r.slotInit.begin(), r.slotInit.end());
    for (size_t i = 0; i < count; ++i) {
        const ScriptType t = r.params[i].type;
        // References and Any parameters keep the value as passed; other parameters are converted
        // to their declared type.
        frame[i] = r.params[i].byRef || t == ScriptType::Any ? std::move(args[i])
                                                             : ScriptOps::coerce(args[i], t);
    }
    ++m_depth;
    m_frame = frame.data();
    m_routine = &r;
    try {
        execList(r.body);
    } catch (ScriptFailure& f) {
        if (!f.located) {
            f.line = m_line;
            f.routine = r.name;
            f.located = true;
        }
        throw;
    }
    // The result is read before Entry's destructor restores the caller's position; a procedure,
    // with resultSlot below 0, returns a null value.
    return r.resultSlot >= 0 ? frame[r.resultSlot] : ScriptValue();
}

// ---- statements

ScriptInterpreter::Flow ScriptInterpreter::execList(const std::vector<ScriptStmtPtr>& list)
{
    for (const ScriptStmtPtr& s : list) {
        const Flow f = exec(*s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

ScriptInterpreter::Flow ScriptInterpreter::exec(const ScriptStmt& s)
{
    // m_line is set before step(), so a limit failure raised by the checkpoint reports this
    // statement's line.
    m_line = s.line;
    step();
    switch (s.kind) {
    case ScriptStmt::Empty:
        return Flow::Normal;
    case ScriptStmt::Block:
        return execList(s.body);
    case ScriptStmt::Assign:
        assign(*s.target, eval(*s.expr));
        return Flow::Normal;
    case ScriptStmt::SetProperty:
        setProperty(*s.target, eval(*s.expr));
        return Flow::Normal;
    case ScriptStmt::Call:
        eval(*s.expr);
        return Flow::Normal;
    case ScriptStmt::If:
        // If keeps its then-part in body[0] and its else-part in other[0]; the Flow from either
        // passes straight out, so a Break inside an If ends the enclosing loop.
        if (ScriptOps::condition(eval(*s.expr)))
            return exec(*s.body[0]);
        return s.other.empty() ? Flow::Normal : exec(*s.other[0]);
    case ScriptStmt::Case: {
        const ScriptValue v = eval(*s.expr);
        // The first matching branch wins; with no match the else list runs, and an empty list does
        // nothing.
        for (const ScriptCaseBranch& b : s.branches)
            if (caseMatches(v, b))
                return exec(*b.stmt);
        return execList(s.other);
    }
    case ScriptStmt::For:
        return execFor(s);
    case ScriptStmt::While:
        // Continue is handled like Normal and the condition is evaluated again; Break ends only
        // this loop, while Exit is passed on to the routine.
        while (ScriptOps::condition(eval(*s.expr))) {
            const Flow f = exec(*s.body[0]);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
        return Flow::Normal;
    case ScriptStmt::Repeat:
        // Each pass counts one step besides the body's own, so even an empty body uses up the
        // budget; the condition comes after the body, so the body runs at least once.
        for (;;) {
            m_line = s.line;
            step();
            const Flow f = execList(s.body);
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
            // The line is reset before the until test, so a failure in the condition reports the
            // repeat statement rather than the last line of the body.
            m_line = s.line;
            if (ScriptOps::condition(eval(*s.expr)))
                break;
        }
        return Flow::Normal;
    case ScriptStmt::Exit:
        // Exit with a value stores it into the result variable first.
        if (s.target)
            assign(*s.target, eval(*s.expr));
        return Flow::Exit;
    case ScriptStmt::Break:
        return Flow::Break;
    case ScriptStmt::Continue:
        return Flow::Continue;
    case ScriptStmt::Try:
        return execTry(s);
    }
    return Flow::Normal;
}

ScriptInterpreter::Flow ScriptInterpreter::execFor(const ScriptStmt& s)
{
    // Both bounds are evaluated once before the loop, so changing them in the body does not change
    // the number of passes.
    const qint64 from = ScriptOps::toInt(eval(*s.expr), "for");
    const qint64 to = ScriptOps::toInt(eval(*s.expr2), "for");
    ScriptValue& counter = variable(*s.target);
    // An empty range, e.g. for i := 5 to 3, runs nothing and leaves the counter unchanged.
    if (s.downto ? from < to : from > to)
        return Flow::Normal;
    // The loop stops after the pass where i equals the bound and before stepping, so i never
    // passes it or overflows at the qint64 limits; the counter is rewritten from i on each pass,
    // so assigning to it in the body does not change the count.
    for (qint64 i = from;; s.downto ? --i : ++i) {
        counter = ScriptValue(i);
        const Flow f = exec(*s.body[0]);
        if (f == Flow::Break)
            break;
        if (f == Flow::Exit)
            return f;
        if (i == to)
            break;
    }
    return Flow::Normal;
}

ScriptInterpreter::Flow ScriptInterpreter::execTry(const ScriptStmt& s)
{
    // try ... finally: the finally list runs on a script failure and then rethrows it; a Flow
    // other than Normal from the finally list, e.g. Exit, replaces the body's Flow.
    if (s.finally) {
        Flow f;
        try {
            f = execList(s.body);
        } catch (const ScriptFailure&) {
            execList(s.other);
            throw;
        }
        const Flow after = execList(s.other);
        return after != Flow::Normal ? after : f;
    }
    // try ... except: the except list runs only when the body fails with a ScriptFailure.
    try {
        return execList(s.body);
    } catch (const ScriptFailure& failure) {
        if (failure.limit) // a budget cannot be caught by the script it stops
            throw;
    }
    return execList(s.other);
}

bool ScriptInterpreter::caseMatches(const ScriptValue& v, const ScriptCaseBranch& branch) const
{
    for (const ScriptCaseLabel& l : branch.labels) {
        // A label whose low and high share one type and compare equal is a single value; otherwise
        // v must lie between low and high, both ends included.
        if (l.low.type() == l.high.type() && ScriptOps::compare(l.low, l.high, false) == 0) {
            if (ScriptOps::compare(v, l.low, false) == 0)
                return true;
        } else if (ScriptOps::compare(v, l.low, true) >= 0 &&
                   ScriptOps::compare(v, l.high, true) <= 0) {
            return true;
        }
    }
    return false;
}

// ---- variables

ScriptValue& ScriptInterpreter::variable(const ScriptExpr& e)
{
    switch (e.kind) {
    case ScriptExpr::Global:
        return m_globals[e.slot];
    case ScriptExpr::Local:
        return m_frame[e.slot];
    case ScriptExpr::LocalRef:
        // A LocalRef slot holds a reference made by call or callRoutine; the variable is its
        // target, in the caller's frame or in a call cell.
        return *m_frame[e.slot].target();
    default:
        fail(QStringLiteral("변수가 아닙니다: '%1'").arg(e.name));
    }
}

void ScriptInterpreter::assign(const ScriptExpr& target, const ScriptValue& v)
{
    ScriptValue& dst = variable(target);
    // Typed variables convert the value on every assignment; Any variables store it as is.
    dst = target.varType == ScriptType::Any ? v : ScriptOps::coerce(v, target.varType);
}

} // namespace orvel::report

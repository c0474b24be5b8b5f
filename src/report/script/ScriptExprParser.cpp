/*
 * Parses script expressions into ScriptExpr trees by recursive descent: expression handles one
 * comparison or in test, simple the additive operators, term the multiplicative ones, factor the
 * prefix operators and primary the operands. An operation on two constants is folded while
 * parsing, so 2 * 3 becomes the constant 6, and an error in such an operation is reported at the
 * operator. Names go through designator, which tries routine locals, globals, constants, routines,
 * predefined constants and builtins, in that order. A name that matches none of these becomes an
 * Unresolved node listed in m_pending. Once the script is read, resolvePending turns each one into
 * a routine call, a typecast's inner value or a report object.
 */
#include "report/script/ScriptParser.h"

#include "report/script/ScriptBuiltins.h"
#include "report/script/ScriptConstants.h"
#include "report/script/ScriptOps.h"

namespace orvel::report
{

namespace
{
// Longest run of operators at one level: evaluation recurses once per operator.
constexpr int MaxChain = 500;

// Recognises the six comparison symbols and reports the operator through op. Any other token,
// keywords included, gives false and leaves op untouched.
bool relational(const ScriptToken& t, ScriptOp* op)
{
    if (t.kind != ScriptToken::Symbol)
        return false;
    static const std::pair<const char*, ScriptOp> ops[] = {
        {"=", ScriptOp::Eq}, {"<>", ScriptOp::Ne}, {"<", ScriptOp::Lt},
        {">", ScriptOp::Gt}, {"<=", ScriptOp::Le}, {">=", ScriptOp::Ge}};
    for (const auto& [s, o] : ops) {
        if (t.lower == QLatin1String(s)) {
            *op = o;
            return true;
        }
    }
    return false;
}
} // namespace

ScriptExprPtr ScriptParser::node(ScriptExpr::Kind kind, const ScriptToken& at)
{
    auto e = std::make_unique<ScriptExpr>();
    e->kind = kind;
    e->line = at.line;
    e->column = at.column;
    return e;
}

ScriptExprPtr ScriptParser::binaryNode(ScriptOp op, ScriptExprPtr a, ScriptExprPtr b,
                                       const ScriptToken& at)
{
    // When both sides are constant, the node for a is reused to hold the result and b is dropped.
    // A failure becomes a parse error at the operator's token instead of a run-time error.
    if (a->kind == ScriptExpr::Constant && b->kind == ScriptExpr::Constant) {
        try {
            a->value = ScriptOps::binary(op, a->value, b->value);
        } catch (const ScriptFailure& f) {
            fail(f.message, at);
        }
        return a;
    }
    auto e = node(ScriptExpr::Binary, at);
    e->op = op;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
}

ScriptExprPtr ScriptParser::unaryNode(ScriptOp op, ScriptExprPtr a, const ScriptToken& at)
{
    // A constant operand is folded the same way, so -5 and not True reach eval as plain constants.
    if (a->kind == ScriptExpr::Constant) {
        try {
            a->value = ScriptOps::unary(op, a->value);
        } catch (const ScriptFailure& f) {
            fail(f.message, at);
        }
        return a;
    }
    auto e = node(ScriptExpr::Unary, at);
    e->op = op;
    e->args.push_back(std::move(a));
    return e;
}

ScriptExprPtr ScriptParser::expression()
{
    enter();
    ScriptExprPtr left = simple();
    const ScriptToken at = peek();
    ScriptOp op;
    // An expression takes at most one comparison, and and/or bind tighter than comparisons. So a >
    // 1 and b < 2 parses as a > (1 and b), then meets < and is rejected by the check below.
    if (relational(at, &op)) {
        next();
        left = binaryNode(op, std::move(left), simple(), at);
    } else if (at.isKeyword("in")) {
        next();
        ScriptExprPtr set = simple();
        // A bracketed set that is not constant, such as ['a', 'b'], is flattened into InSet. Its
        // items and ranges are then tested one by one, without building a mask. A constant set
        // such as [1..5] comes back from setConstructor already folded into a Constant, so it
        // takes the InValue path like any other set-valued expression.
        auto e = node(set->kind == ScriptExpr::SetOf ? ScriptExpr::InSet : ScriptExpr::InValue, at);
        e->args.push_back(std::move(left));
        if (set->kind == ScriptExpr::SetOf) {
            for (ScriptExprPtr& item : set->args)
                e->args.push_back(std::move(item));
        } else {
            e->args.push_back(std::move(set));
        }
        left = std::move(e);
    } else if (at.isKeyword("is")) {
        fail(QStringLiteral("지원하지 않는 구문: 'is'"), at);
    }
    ScriptOp again;
    // A second comparison, or an in after a comparison, would be left unparsed. So it fails here,
    // pointing at the token.
    if (relational(peek(), &again) || peek().isKeyword("in"))
        fail(QStringLiteral("비교식은 괄호로 묶어야 합니다 (예: (a > 1) and (b < 2))"), peek());
    leave();
    return left;
}

ScriptExprPtr ScriptParser::simple()
{
    ScriptExprPtr left = term();
    // n counts the operators in this chain. Each operator nests the tree one level deeper on the
    // left, and eval recurses through every level. Past MaxChain operators the parse fails rather
    // than building a tree that deep.
    for (int n = 0;; ++n) {
        const ScriptToken at = peek();
        ScriptOp op;
        if (at.isSymbol("+"))
            op = ScriptOp::Add;
        else if (at.isSymbol("-"))
            op = ScriptOp::Sub;
        else if (at.isKeyword("or"))
            op = ScriptOp::Or;
        else if (at.isKeyword("xor"))
            op = ScriptOp::Xor;
        else
            return left;
        if (n >= MaxChain)
            fail(QStringLiteral("식이 너무 깁니다"), at);
        next();
        // Left-associative: a - b - c becomes (a - b) - c.
        left = binaryNode(op, std::move(left), term(), at);
    }
}

ScriptExprPtr ScriptParser::term()
{
    ScriptExprPtr left = factor();
    for (int n = 0;; ++n) {
        const ScriptToken at = peek();
        ScriptOp op;
        if (at.isSymbol("*"))
            op = ScriptOp::Mul;
        else if (at.isSymbol("/"))
            op = ScriptOp::Divide;
        else if (at.isKeyword("div"))
            op = ScriptOp::IntDiv;
        else if (at.isKeyword("mod"))
            op = ScriptOp::Mod;
        else if (at.isKeyword("and"))
            op = ScriptOp::And;
        else if (at.isKeyword("shl"))
            op = ScriptOp::Shl;
        else if (at.isKeyword("shr"))
            op = ScriptOp::Shr;
        else if (at.isKeyword("as")) { // Sender as TfrxMemoView: objects are not typed here
            next();
            typeName();
            continue;
        } else
            return left;
        if (n >= MaxChain)
            fail(QStringLiteral("식이 너무 깁니다"), at);
        next();
        left = binaryNode(op, std::move(left), factor(), at);
    }
}

ScriptExprPtr ScriptParser::factor()
{
    enter();
    const ScriptToken at = peek();
    ScriptExprPtr e;
    // Prefix operators recurse into factor, so not not x and - -1 nest, and the constant case
    // folds to 1. Unary minus binds tighter than *, so -a * b is (-a) * b.
    if (acceptKeyword("not"))
        e = unaryNode(ScriptOp::Not, factor(), at);
    else if (acceptSymbol("-"))
        e = unaryNode(ScriptOp::Neg, factor(), at);
    else if (acceptSymbol("+"))
        e = factor();
    else
        e = primary();
    leave();
    return e;
}

ScriptExprPtr ScriptParser::primary()
{
    const ScriptToken& t = peek();
    switch (t.kind) {
    case ScriptToken::Integer: {
        auto e = node(ScriptExpr::Constant, next());
        e->value = ScriptValue(t.number);
        return e;
    }
    case ScriptToken::Real: {
        auto e = node(ScriptExpr::Constant, next());
        e->value = ScriptValue(t.real);
        return e;
    }
    case ScriptToken::Text: {
        auto e = node(ScriptExpr::Constant, next());
        e->value = ScriptValue(t.text);
        return e;
    }
    case ScriptToken::Field: {
        auto e = node(ScriptExpr::Field, next());
        e->name = t.text;
        e->path = t.field;
        return e;
    }
    case ScriptToken::Variable: {
        auto e = node(ScriptExpr::Variable, next());
        e->name = t.text;
        return e;
    }
    case ScriptToken::Report: {
        auto e = node(ScriptExpr::Report, next());
        e->name = t.text;
        return e;
    }
    case ScriptToken::Ident: {
        const ScriptToken at = t;
        ScriptExprPtr e = designator(false);
        // A value is needed here, so a name that resolved to a procedure or to a builtin returning
        // nothing is rejected at once. Names resolved later get the same check in resolvePending.
        const bool procedure =
            (e->kind == ScriptExpr::Call && !m_prog->routines[e->slot]->isFunction) ||
            (e->kind == ScriptExpr::Builtin &&
             !ScriptBuiltins::info(ScriptBuiltins::Id(e->slot)).returnsValue);
        if (procedure)
            fail(QStringLiteral("프로시저 '%1'은(는) 값을 돌려주지 않습니다").arg(at.text), at);
        return e;
    }
    case ScriptToken::Keyword:
        if (t.isKeyword("nil")) {
            next();
            // nil is a Constant node holding a default-constructed ScriptValue.
            return node(ScriptExpr::Constant, t);
        }
        break;
    case ScriptToken::Symbol:
        if (t.isSymbol("(")) {
            next();
            ScriptExprPtr e = expression();
            expectSymbol(")");
            // A bracketed expression can still be followed by .member or [index].
            return postfix(std::move(e));
        }
        if (t.isSymbol("["))
            return setConstructor();
        break;
    case ScriptToken::End:
        break;
    }
    expected(QStringLiteral("식"));
}

ScriptExprPtr ScriptParser::setConstructor()
{
    auto e = node(ScriptExpr::SetOf, next());
    // constant stays true only while every item is a constant set, or a constant Int or Int range
    // within 0..63. Otherwise the node is kept and evaluated at run time.
    bool constant = true;
    qint64 mask = 0;
    auto bits = [&](const ScriptValue& lo, const ScriptValue& hi) {
        if (lo.type() == ScriptValue::Set && hi.type() == ScriptValue::Set) {
            mask |= lo.setMask() | hi.setMask();
            return true;
        }
        // A text item or an out-of-range number makes the set non-constant instead of failing,
        // which leaves it to evalSet or evalIn at run time.
        if (lo.type() != ScriptValue::Int || hi.type() != ScriptValue::Int || lo.intValue() < 0 ||
            hi.intValue() > 63)
            return false;
        // When lo is greater than hi, no bits are added, just as in evalSet.
        for (qint64 b = lo.intValue(); b <= hi.intValue(); ++b)
            mask |= qint64(1) << b;
        return true;
    };
    if (!acceptSymbol("]")) {
        do {
            const ScriptToken at = peek();
            ScriptExprPtr item = expression();
            if (acceptSymbol("..")) {
                auto range = node(ScriptExpr::Range, at);
                range->args.push_back(std::move(item));
                range->args.push_back(expression());
                item = std::move(range);
            }
            const ScriptExpr& lo = item->kind == ScriptExpr::Range ? *item->args[0] : *item;
            const ScriptExpr& hi = item->kind == ScriptExpr::Range ? *item->args[1] : *item;
            constant = constant && lo.kind == ScriptExpr::Constant &&
                       hi.kind == ScriptExpr::Constant && bits(lo.value, hi.value);
            e->args.push_back(std::move(item));
        } while (acceptSymbol(","));
        expectSymbol("]");
    }
    // [fsBold, fsItalic] and [1..5] are set values; a set of texts only serves 'in'.
    if (constant) {
        // A new ScriptExpr defaults to the Constant kind, so only the position and the value need
        // setting.
        auto c = std::make_unique<ScriptExpr>();
        c->line = e->line;
        c->column = e->column;
        c->value = ScriptValue::set(mask);
        return c;
    }
    return e;
}

std::vector<ScriptExprPtr> ScriptParser::arguments()
{
    std::vector<ScriptExprPtr> args;
    expectSymbol("(");
    // Empty parentheses give zero arguments, so f() and a bare f look the same to the count
    // checks.
    if (acceptSymbol(")"))
        return args;
    do
        args.push_back(expression());
    while (acceptSymbol(","));
    expectSymbol(")");
    return args;
}

int ScriptParser::objectSlot(const QString& name)
{
    // Object names are merged without regard to case. The first spelling seen is the one stored,
    // and it is what the host later receives in findObject.
    const QString lower = name.toLower();
    const auto it = m_objects.constFind(lower);
    if (it != m_objects.constEnd())
        return *it;
    const int slot = int(m_prog->objectNames.size());
    m_objects.insert(lower, slot);
    m_prog->objectNames.push_back(name);
    return slot;
}

void ScriptParser::checkCall(const ScriptExpr& call, const ScriptRoutine& r, const ScriptToken& at)
{
    // A call must pass exactly one argument per parameter. A var parameter needs a variable,
    // because the callee writes through it.
    if (call.args.size() != r.params.size())
        fail(QStringLiteral("'%1'의 인수 개수가 맞지 않습니다 (%2개가 필요한데 %3개 있습니다)")
                 .arg(r.name)
                 .arg(r.params.size())
                 .arg(call.args.size()),
             at);
    for (size_t i = 0; i < r.params.size(); ++i)
        if (r.params[i].byRef && !call.args[i]->isVariable())
            fail(QStringLiteral("'%1'의 %2번째 인수(var)에는 변수가 와야 합니다")
                     .arg(r.name)
                     .arg(i + 1),
                 at);
}

ScriptExprPtr ScriptParser::routineCall(const ScriptToken& name, int index)
{
    auto e = node(ScriptExpr::Call, name);
    e->slot = index;
    e->name = name.text;
    if (peek().isSymbol("("))
        e->args = arguments();
    checkCall(*e, *m_prog->routines[index], name);
    return e;
}

ScriptExprPtr ScriptParser::builtinCall(const ScriptToken& name, int id)
{
    const ScriptBuiltins::Info& info = ScriptBuiltins::info(ScriptBuiltins::Id(id));
    // iif gets its own node kind so that eval evaluates only the chosen branch.
    auto e = node(info.id == ScriptBuiltins::Iif ? ScriptExpr::Iif : ScriptExpr::Builtin, name);
    e->slot = id;
    e->name = name.text;
    if (peek().isSymbol("("))
        e->args = arguments();
    const int n = int(e->args.size());
    // Example: a builtin with minArgs 1 and maxArgs 2, called with 3 arguments, fails and quotes
    // the range as 1~2.
    if (n < info.minArgs || n > info.maxArgs) {
        const QString want = info.minArgs == info.maxArgs
                                 ? QString::number(info.minArgs)
                                 : QStringLiteral("%1~%2").arg(info.minArgs).arg(info.maxArgs);
        fail(QStringLiteral("'%1'의 인수 개수가 맞지 않습니다 (%2개가 필요한데 %3개 있습니다)")
                 .arg(name.text, want)
                 .arg(n),
             name);
    }
    for (int i = 0; i < n; ++i)
        if ((info.refMask >> i & 1) && !e->args[i]->isVariable())
            fail(QStringLiteral("'%1'의 %2번째 인수(var)에는 변수가 와야 합니다")
                     .arg(name.text)
                     .arg(i + 1),
                 name);
    return e;
}

ScriptExprPtr ScriptParser::designator(bool assignTarget)
{
    const ScriptToken t = next();
    ScriptExprPtr e;
    if (m_routine) {
        const auto local = m_locals.constFind(t.lower);
        // Inside a function, its own name on the left of := means the Result slot. Used anywhere
        // else, the name falls through to the routine lookup below as a recursive call.
        if (assignTarget && m_routine->isFunction && t.lower == m_routineLower) {
            e = node(ScriptExpr::Local, t); // FunctionName := value sets the result
            e->slot = m_routine->resultSlot;
            e->varType = m_routine->slotTypes[m_routine->resultSlot];
        } else if (local != m_locals.constEnd()) {
            e = node(local->byRef ? ScriptExpr::LocalRef : ScriptExpr::Local, t);
            e->slot = local->slot;
            e->varType = local->type;
        } else if (m_localConsts.contains(t.lower)) {
            e = node(ScriptExpr::Constant, t);
            e->value = m_localConsts.value(t.lower);
        }
    }
    if (!e) {
        if (const auto g = m_globals.constFind(t.lower); g != m_globals.constEnd()) {
            e = node(ScriptExpr::Global, t);
            e->slot = *g;
            e->varType = m_prog->globalTypes[*g];
        } else if (m_consts.contains(t.lower)) {
            e = node(ScriptExpr::Constant, t);
            e->value = m_consts.value(t.lower);
        } else if (const auto r = m_routines.constFind(t.lower); r != m_routines.constEnd()) {
            e = routineCall(t, *r);
        } else if (const auto c = ScriptConstants::find(t.lower)) {
            e = node(ScriptExpr::Constant, t);
            e->value = *c;
        } else if (const ScriptBuiltins::Info* b = ScriptBuiltins::find(t.lower)) {
            e = builtinCall(t, b->id);
        } else {
            // Only reads can wait for resolution; assigning to an unknown name fails at once.
            if (assignTarget)
                fail(QStringLiteral("선언되지 않은 변수입니다: '%1'").arg(t.text), t);
            // An object of the report, or a routine declared further down.
            e = node(ScriptExpr::Unresolved, t);
            e->name = t.text;
            e->path = t.lower;
            if (peek().isSymbol("(")) {
                e->hasArgs = true;
                e->args = arguments();
            }
            // false marks a use inside an expression. resolvePending uses it to reject procedures
            // and to allow typecasts.
            m_pending.push_back({e.get(), false, t});
        }
    }
    // Predefined names such as True and clRed are constants too, so assigning to them fails.
    if (e->kind == ScriptExpr::Constant && assignTarget)
        fail(QStringLiteral("상수에는 값을 넣을 수 없습니다: '%1'").arg(t.text), t);
    // name is set to the spelling as written, which later error messages quote and which postfix
    // joins into member names.
    e->name = t.text;
    return postfix(std::move(e));
}

ScriptExprPtr ScriptParser::postfix(ScriptExprPtr base)
{
    for (;;) {
        if (peek().isSymbol(".")) {
            // at is the member name after the dot, so a following error points at that name.
            const ScriptToken at = peek(1);
            if (base->kind == ScriptExpr::Constant)
                fail(QStringLiteral("'.' 앞에는 개체가 와야 합니다"), at);
            QString path, written;
            // Dots are gathered into one path, so Memo1.Font.Size becomes a single Property node
            // with path font.size and name Memo1.Font.Size.
            while (acceptSymbol(".")) {
                const ScriptToken& member = peek();
                if (member.kind != ScriptToken::Ident && member.kind != ScriptToken::Keyword)
                    expected(QStringLiteral("속성 이름"));
                next();
                path += (path.isEmpty() ? QString() : QStringLiteral(".")) + member.lower;
                written += QLatin1Char('.') + member.text;
            }
            const QString baseName = base->name;
            const bool call = peek().isSymbol("(");
            auto e = node(call ? ScriptExpr::Method : ScriptExpr::Property, at);
            e->path = path;
            e->name = baseName + written;
            e->args.push_back(std::move(base));
            if (call) {
                for (ScriptExprPtr& a : arguments())
                    e->args.push_back(std::move(a));
                // Nothing may follow a method's result, so Memo1.Lines.Add('x').Count is rejected.
                if (peek().isSymbol(".") || peek().isSymbol("["))
                    fail(QStringLiteral("지원하지 않는 구문: 메서드 결과의 속성"), peek());
                return e;
            }
            // The Property node becomes the new base, so a following [index] indexes into its
            // value.
            base = std::move(e);
        } else if (peek().isSymbol("[")) {
            const ScriptToken at = next();
            auto e = node(ScriptExpr::Index, at);
            e->name = base->name;
            e->args.push_back(std::move(base));
            e->args.push_back(expression());
            expectSymbol("]");
            base = std::move(e);
        } else {
            return base;
        }
    }
}

void ScriptParser::resolvePending()
{
    // In reading order, so a name inside another's arguments is settled first.
    for (const Pending& p : m_pending) {
        ScriptExpr* e = p.node;
        // Checks run in this order. A routine with that name wins. Next, a one-argument call on a
        // name starting with t, used as a value, is a typecast, and the node takes over its
        // argument in place: TfrxMemoView(Sender) becomes Sender. Anything else is an error or a
        // report object.
        const auto r = m_routines.constFind(e->path);
        if (r != m_routines.constEnd()) {
            const ScriptRoutine& routine = *m_prog->routines[*r];
            // A procedure used where a value is needed fails here, just as primary rejects names
            // that were already known when they were read.
            if (!p.statement && !routine.isFunction)
                fail(QStringLiteral("프로시저 '%1'은(는) 값을 돌려주지 않습니다").arg(e->name),
                     p.at);
            e->kind = ScriptExpr::Call;
            e->slot = *r;
            checkCall(*e, routine, p.at);
        } else if (e->hasArgs && e->args.size() == 1 && e->path.startsWith(QLatin1Char('t')) &&
                   !p.statement) {
            // TfrxMemoView(Sender): a class typecast leaves the value as it is.
            ScriptExprPtr inner = std::move(e->args[0]);
            *e = std::move(*inner);
        } else if (p.statement) {
            fail(QStringLiteral("알 수 없는 프로시저입니다: '%1'").arg(e->name), p.at);
        } else if (e->hasArgs) {
            fail(QStringLiteral("알 수 없는 함수입니다: '%1'").arg(e->name), p.at);
        } else {
            // A bare name without arguments, used as a value, becomes a report object. The host
            // looks it up only when the node is first evaluated.
            e->kind = ScriptExpr::Object;
            e->slot = objectSlot(e->name);
        }
    }
    // Cleared so that the same pointers are not resolved a second time.
    m_pending.clear();
}

} // namespace orvel::report

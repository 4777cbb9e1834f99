// For loops whose rounds run as integer operations.
//
// A For loop whose body is a sequence of short statements spends most of
// its time going from statement to statement. FusedLoopFor decodes the body
// once (FusedKind): simple expression statements of the shapes the integer
// rounds take, one Switch over integer constants and any other expression
// statement. After the loop's "}" has run the step and the test and gone
// back to the body, RunForBody runs the rounds as integer operations while
// they all work on integers (interp_integer_rounds.cpp). A loop whose
// variables hold anything else runs as a chain of statements from its next
// "}" on (interp_statement_chain.cpp), as does a loop whose body cannot be
// integer rounds at all (ForRoundsFuse): the chain runs such rounds faster
// than statement by statement. The rounds return, with the code pointer at
// the next statement, whenever anything but the tick countdown is due
// between statements, or a statement does not take its integer form
// (nothing is done then): the operation loop goes on from there with its
// own work between statements, so every statement is counted once and
// everything happens in the same order.
#include "runtime/interp/interpretor.h"
#include "runtime/interp/interp_statement_chain.h"

#include "runtime/runner/runner.h"

bool CInterpretor::RunSimpleStatement(CSimpleExpr& entry) {
    if (entry.instr != m_pc || entry.form == nullptr || m_varDeclared != nullptr ||
        m_evalLevel + entry.count + 3 >= kValueStackSize)
        return false;
    if (entry.epoch != m_contextEpoch && !ResolveSimpleExpression(entry))
        return false;
    StatementValueDropped dropped(this);
    return entry.form(this, entry, m_evalLevel);
}

// The ";" that ends the expression statement at p (before limit), or null
// when the statement is not one, or has blocks or control flow in it.
const uint8_t* CInterpretor::ExpressionStatementEnd(const uint8_t* p, const uint8_t* limit) {
    switch (InstrCode(p)) {
    case kOpName: case kOpIndexName: case kOpThis: case kOpCallName: case kOpOpenParen:
    case kOpIncrement: case kOpDecrement:
        break;
    default:
        return nullptr;
    }
    for (int steps = 0; p < limit && steps < 64; p = NextInstr(p), ++steps) {
        switch (InstrCode(p)) {
        case kOpSemicolon:
            return p;
        case kOpEnd: case kOpFor: case kOpReturn: case kOpBreak: case kOpContinue: case kOpDelete:
        case kOpFunction: case kOpIf: case kOpElse: case kOpWhile: case kOpSwitch: case kOpCase:
        case kOpDefault: case kOpModuleStart: case kOpModuleEnd: case kOpOpenBrace: case kOpCloseBrace:
        case kOpVar:
            return nullptr;
        default:
            break;
        }
    }
    return nullptr;
}

CInterpretor::CFusedLoop* CInterpretor::FusedLoopFor(const CBlockRecord* record) {
    if (!m_fusedLoops)
        m_fusedLoops.reset(new CFusedLoop[kFusedLoopCacheSize]);
    CFusedLoop& loop = m_fusedLoops[FusedLoopSlot(record)];
    const uint8_t* base = CodeBase();
    if (loop.record == record && loop.code == base)
        return loop.usable ? &loop : nullptr;
    loop = CFusedLoop();
    loop.record = record;
    loop.code = base;
    if (!m_simpleExprs || !m_shortcuts || !m_fusionShortcut || record->start >= m_program.code.size() || record->end >= m_program.code.size())
        return nullptr;
    const uint8_t* end = base + record->end;
    const std::size_t size = m_program.code.size();
    int count = 0;
    bool inSwitch = false;
    const uint8_t* switchEnd = nullptr;
    for (const uint8_t* p = NextInstr(base + record->start); p != end; ++count) {
        if (count == kFusedStatements || p > end)
            return nullptr;
        const uint16_t code = InstrCode(p);
        loop.statements[count] = p;
        loop.inSwitch[count] = inSwitch;
        if (code == kOpName || code == kOpIndexName || code == kOpThis) {
            CSimpleExpr& entry = SimpleEntry(p);
            if (entry.instr != p)
                DecodeSimpleExpression(entry, p);
            if (entry.simple && entry.form != nullptr && InstrCode(entry.end) == kOpSemicolon) {
                loop.kinds[count] = kFusedExpression;
                loop.entries[count] = &entry;
                p = NextInstr(entry.end);
                continue;
            }
        }
        if (const uint8_t* semicolon = ExpressionStatementEnd(p, end)) {
            loop.kinds[count] = kFusedStatement;
            loop.ends[count] = semicolon;
            p = NextInstr(semicolon);
            continue;
        }
        if (code == kOpSwitch && !inSwitch && loop.switchBlock == nullptr) {
            // Switch (value) {: the value a simple expression.
            const uint32_t index = ReadU32(p + kFieldBlockIndex);
            if (index >= m_program.blocks.size() || m_program.blocks[index].kind != kBlockSwitch ||
                m_program.blocks[index].end >= size)
                return nullptr;
            loop.switchBlock = &m_program.blocks[index];
            switchEnd = base + loop.switchBlock->end;
            const uint8_t* value = NextInstr(p);
            CSimpleExpr& entry = SimpleEntry(value);
            if (entry.instr != value)
                DecodeSimpleExpression(entry, value);
            if (!entry.simple || entry.form == nullptr || InstrCode(entry.end) != kOpCloseParen ||
                InstrCode(NextInstr(entry.end)) != kOpOpenBrace)
                return nullptr;
            loop.kinds[count] = kFusedSwitch;
            loop.entries[count] = &entry;
            p = NextInstr(NextInstr(entry.end));
            inSwitch = true;
            continue;
        }
        if (!inSwitch)
            return nullptr;
        if (code == kOpCase) {
            // Reached in sequence it skips its label: on behind the ";".
            loop.kinds[count] = kFusedCase;
            int steps = 0;
            for (p = NextInstr(p); InstrCode(p) != kOpSemicolon; p = NextInstr(p))
                if (++steps > 8 || p >= end)
                    return nullptr;
            p = NextInstr(p);
        } else if (code == kOpDefault) {
            loop.kinds[count] = kFusedDefault;
            p = NextInstr(p);
        } else if (code == kOpBreak) {
            loop.kinds[count] = kFusedBreak;
            p = NextInstr(p);
            if (InstrCode(p) == kOpSemicolon)
                p = NextInstr(p);
        } else if (code == kOpCloseBrace && p == switchEnd) {
            loop.kinds[count] = kFusedSwitchEnd;
            p = NextInstr(p);
            inSwitch = false;
        } else {
            return nullptr;
        }
    }
    if (count == 0 || inSwitch)
        return nullptr;
    loop.count = static_cast<uint8_t>(count);
    loop.usable = true;
    return &loop;
}

bool CInterpretor::ForRoundsFuse(const CBlockRecord* record) {
    if (!m_shortcuts || !m_fastPaths)
        return false;
    // The fusion remembers a body it could not decode, so the cache it
    // decodes with must exist first.
    MakeSimpleExprCache();
    const CFusedLoop* loop = FusedLoopFor(record);
    if (loop == nullptr || loop->chained)
        return false;
    // An expression statement without a shortcut runs the general way in
    // every round, between the fused ones; a chain of statements runs it as
    // operations (a method call on a name it too runs by itself).
    for (int i = 0; i < loop->count; ++i)
        if (loop->kinds[i] == kFusedStatement && StartsExpressionStatement(loop->statements[i]))
            return false;
    // Rounds that can never be integer rounds (a text operand, a shape they
    // do not take) run faster as a chain than statement by statement.
    for (int i = 0; i < loop->count; ++i) {
        const CSimpleExpr* entry = loop->entries[i];
        if (loop->kinds[i] == kFusedExpression && entry->instr == loop->statements[i] && !IntegerRoundsTake(*entry))
            return false;
    }
    return true;
}

void CInterpretor::RunForBody(const CBlockRecord* record) {
    CFusedLoop* loop = FusedLoopFor(record);
    if (loop == nullptr || !QuietBetweenStatements() || RunIntegerRounds(record, *loop))
        return;
    // The variables the rounds found hold other values than integers (a
    // double, a text): from its next "}" on, the loop runs as a chain,
    // which runs those rounds faster than the statement loop does. Once:
    // a "}" whose chain cannot be made is not made again every round.
    if (loop->chained)
        return;
    loop->chained = true;
    RemakeChainAt(CodeBase() + record->end);
}

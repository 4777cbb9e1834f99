// Which statements a chain holds (see interp_statement_chain.h).
//
// A chain starts at a statement the statement loop is about to run and
// takes the statements behind it in code order: an expression statement,
// If and Else, "{", the "}" of a plain, Switch, While or For block, While,
// For, Return and Switch as operations, each with its expressions
// translated; Case, Default, and Break and Continue with their block on top,
// as the block steps and jumps they are; any other statement run by itself,
// after which the chain goes
// on at the statement it left the code pointer at, when it holds that one.
// Each statement becomes the operations its translated form in
// interp_statement_translation.cpp does, step by step with the code pointer
// where that has it, and ends with a boundary to the statement it goes to
// (both ways for a test). A boundary to a statement outside the chain, and
// a "}" that finds another block on top than its own, end the chain: the
// statement loop goes on there.
#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/interp_statement_chain.h"
#include "runtime/interp/translation/interp_chain_entry.h"
#include "runtime/interp/translation/translation_state.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/translation/switch_labels.h"

namespace {

// The most statements one chain holds: a chain is made at each place the
// statement loop enters one, so that a long run of statements entered at
// many places stays cheap to make.
constexpr int kChainStatements = 64;

// The statement the statement loop runs when a statement has left the code
// pointer at left (behind one statement end).
const uint8_t* StatementAt(const uint8_t* left) {
    return InstrCode(left) == kOpSemicolon ? NextInstr(left) : left;
}

// The statement at p runs as an expression statement in a chain: also a
// method call on a name (which the statement loop runs by its own path).
bool ChainsAsExpression(const uint8_t* p) {
    if (StartsExpressionStatement(p))
        return true;
    return InstrCode(p) == kOpName && InstrCode(NextInstr(p)) == kOpMemberCall;
}

}  // namespace

namespace {

// Builds one chain: the statements from the first one on, each added
// whole or not at all.
class CChainWalker {
public:
    CChainWalker(CInterpretor& in, const std::vector<CBlockRecord>& blocks, const uint8_t* code, size_t size,
                 const uint8_t* first)
        : m_in(in), m_blocks(blocks), m_code(code), m_size(size), m_first(first) {}

    CChainOps ops;

    // Adds the statement at p: the place behind it in code order (where
    // the next statement of the chain starts), or null when the chain
    // cannot hold it (nothing added).
    const uint8_t* Statement(const uint8_t* p) {
        const uint8_t* next = nullptr;
        if (ChainsAsExpression(p)) {
            next = ExpressionStatement(p);
        } else {
            switch (InstrCode(p)) {
            case kOpIf: next = If(p); break;
            case kOpElse: next = Else(p); break;
            case kOpOpenBrace: next = BlockBegin(p); break;
            case kOpCloseBrace: next = BlockEnd(p); break;
            case kOpWhile: next = While(p); break;
            case kOpFor: next = For(p); break;
            case kOpReturn: next = Return(p); break;
            case kOpSwitch: next = Switch(p); break;
            case kOpBreak: next = Break(p); break;
            case kOpContinue: next = Continue(p); break;
            case kOpVar: next = Var(p); break;
            case kOpCase: next = Case(p); break;
            case kOpDefault: next = Default(p); break;
            case kOpEnd: return nullptr;
            default: break;
            }
        }
        if (next != nullptr)
            return next;
        // Run by itself; the chain goes on behind it when it is known where
        // that is in code order. A chain does not start with one (nothing
        // would be gained), except a Var, which the statements behind it
        // follow (a body or a block often begins with its Vars); nor holds a
        // "}" it cannot run.
        if ((p == m_first && InstrCode(p) != kOpVar) || InstrCode(p) == kOpCloseBrace)
            return nullptr;
        ops.Mark(p, false);
        ops.AddStatement(p);
        m_byItself.push_back(p);
        m_ended = !Behind(p, &next);
        return next;
    }

    // The statement just added ends the run of statements walked.
    bool Ended() const { return m_ended; }
    void WalkOn() { m_ended = false; }
    // The first statements of the bodies of the loops whose "}" was added.
    const std::vector<const uint8_t*>& LoopBodies() const { return m_loopBodies; }

private:
    const uint8_t* At(uint32_t offset) const { return offset < m_size ? m_code + offset : nullptr; }

    // The block record named by the instruction at p, when it is one of kind.
    const CBlockRecord* RecordOf(const uint8_t* p) const {
        const uint32_t index = ReadU32(p + kFieldBlockIndex);
        if (index >= m_blocks.size())
            return nullptr;  // the handler raises 20
        const CBlockRecord* record = &m_blocks[index];
        if (At(record->start) == nullptr || At(record->end) == nullptr)
            return nullptr;
        return record;
    }
    const uint8_t* BehindStart(const CBlockRecord* record) const { return NextInstr(m_code + record->start); }
    const uint8_t* BehindEnd(const CBlockRecord* record) const { return NextInstr(m_code + record->end); }

    // The boundary to the statement the code pointer left at left runs next.
    void Boundary(const uint8_t* left, const uint8_t* leaveAt = nullptr) {
        ops.AddBoundary(left, StatementAt(left), leaveAt);
    }

    // A loop whose block is entered: its test (when it has one) decides the
    // next round, else the body follows again.
    void TestOrRepeat(const CTranslatedExpression* test, const uint8_t* testEnd, const CBlockRecord* record) {
        if (test != nullptr) {
            ops.AddExpression(test);
            Test(testEnd, record, true);
        } else {
            Boundary(BehindStart(record));
        }
    }

    // A condition tested: on into the block, or behind it (leaving it when
    // entered before).
    void Test(const uint8_t* conditionEnd, const CBlockRecord* record, bool entered) {
        ops.AddBranch(conditionEnd, entered ? nullptr : record);
        Boundary(BehindStart(record));
        Boundary(BehindEnd(record), entered ? BehindEnd(record) : nullptr);
    }

    const uint8_t* ExpressionStatement(const uint8_t* p) {
        const CTranslatedExpression* expression = m_in.TranslationAt(p);
        const uint8_t* end = ops.Takes(expression, true);
        if (end == nullptr)
            return nullptr;
        ops.Mark(p, true);
        ops.AddExpression(expression, true);
        Boundary(end);
        return end;
    }

    // A Var of a name, bare or assigned, or of an array sized by integer
    // constants: its operation tells whether it declares again the
    // variable its block has already (the rounds of a loop after the
    // first, a block run again), then the assignment as an expression
    // statement; anything else runs the Var by itself.
    const uint8_t* Var(const uint8_t* p) {
        const uint8_t* name = NextInstr(p);
        if (InstrCode(name) == kOpIndexName)
            return VarOfArray(p, name);
        if (InstrCode(name) != kOpName)
            return nullptr;
        const uint8_t* end = NextInstr(name);
        const bool assigned = InstrCode(end) == kOpAssign;
        const CTranslatedExpression* assignment = assigned ? CTranslation::RedeclarationAt(&m_in, name) : nullptr;
        if (assigned) {
            end = ops.Takes(assignment, true);
            if (end == nullptr)
                return nullptr;
        }
        if (InstrCode(end) != kOpSemicolon)
            return nullptr;
        ops.Mark(p, assigned);
        ops.AddVarAgain(p, name, assigned);
        if (assigned)
            ops.AddExpression(assignment, true);
        Boundary(end);
        return end;
    }

    // `Var a[c, ...];`: its block's array found again, whose sizes hold
    // the constants already, is left as it is (the Var reads a cell).
    const uint8_t* VarOfArray(const uint8_t* p, const uint8_t* name) {
        const uint8_t* q = NextInstr(name);
        for (int count = 0;; ++count) {
            if (count == CScriptArray::kMaxDimensions || !IsIntConstant(InstrCode(q)))
                return nullptr;
            q = NextInstr(q);
            if (InstrCode(q) != kOpComma)
                break;
            q = NextInstr(q);
        }
        const uint8_t* end = NextInstr(q);
        if (InstrCode(q) != kOpCloseBracket || InstrCode(end) != kOpSemicolon)
            return nullptr;
        ops.Mark(p, false);
        ops.AddVarAgain(p, name, false);
        Boundary(end);
        return end;
    }

    // As the translated If: the condition, then behind its ")" the
    // statement it guards, else the place it jumps to (behind an Else).
    const uint8_t* If(const uint8_t* p) {
        const CTranslatedExpression* condition = m_in.TranslationAt(NextInstr(p));
        const uint8_t* end = ops.Takes(condition);
        const uint8_t* otherwise = At(ReadU32(p + kFieldJump));
        if (end == nullptr || otherwise == nullptr)
            return nullptr;
        if (InstrCode(otherwise) == kOpElse)
            otherwise = NextInstr(otherwise);
        const uint8_t* guarded = NextInstr(end);
        ops.Mark(p, false);
        ops.AddExpression(condition);
        ops.AddBranch(guarded, nullptr);
        Boundary(guarded);
        Boundary(otherwise);
        return guarded;
    }

    // As ExecElse: reached after the If's statement, every Else part skipped.
    const uint8_t* Else(const uint8_t* p) {
        const uint8_t* target = p;
        for (int parts = 0; target != nullptr && InstrCode(target) == kOpElse; ++parts) {
            if (parts == kChainStatements)
                return nullptr;
            target = At(ReadU32(target + kFieldJump));
        }
        if (target == nullptr)
            return nullptr;
        ops.Mark(p, false);
        Boundary(target);
        return NextInstr(p);
    }

    // As ExecBlockBegin.
    const uint8_t* BlockBegin(const uint8_t* p) {
        const CBlockRecord* record = RecordOf(p);
        if (record == nullptr)
            return nullptr;
        ops.Mark(p, false);
        ops.AddEnter(p, record);
        Boundary(NextInstr(p));
        return NextInstr(p);
    }

    // As the translated "}" of a plain, Switch, While or For block, for
    // the block it closes in the code; another block on top ends the chain.
    const uint8_t* BlockEnd(const uint8_t* p) {
        const CBlockRecord* record = RecordOf(p);
        if (record == nullptr || m_code + record->end != p)
            return nullptr;
        if (record->kind == kBlockPlain || record->kind == kBlockSwitch) {
            ops.Mark(p, false);
            if (KeepsOnTop(record))
                ops.PassTopCheck(p);
            ops.AddTopCheck(p, record);
            Boundary(NextInstr(p), p);
            return NextInstr(p);
        }
        if (record->kind == kBlockFunction)
            return FunctionEnd(p, record);
        if (record->kind != kBlockWhile && record->kind != kBlockFor)
            return nullptr;
        const bool hasStep = record->kind == kBlockFor && record->step != 0;
        const bool hasTest = record->kind == kBlockWhile || record->condition != 0;
        const CTranslatedExpression* step = hasStep && At(record->step) ? m_in.TranslationAt(At(record->step)) : nullptr;
        const CTranslatedExpression* test =
            hasTest && At(record->condition) ? m_in.TranslationAt(At(record->condition)) : nullptr;
        const uint8_t* testEnd = hasTest ? ops.Takes(test) : nullptr;
        if ((hasStep && ops.Takes(step) == nullptr) || (hasTest && testEnd == nullptr))
            return nullptr;
        ops.Mark(p, false);
        m_loopBodies.push_back(StatementAt(BehindStart(record)));
        if (KeepsOnTop(record))
            ops.PassTopCheck(p);
        ops.AddTopCheck(p, record);
        if (hasStep)
            ops.AddExpression(step, true);
        TestOrRepeat(test, testEnd, record);
        return NextInstr(p);
    }

    // As the translated "}" of the function on top: the call returns 0 (no
    // value evaluated without a target), the code pointer left at the "}".
    // Nothing runs behind it.
    const uint8_t* FunctionEnd(const uint8_t* p, const CBlockRecord* record) {
        ops.Mark(p, false);
        ops.AddTopCheck(p, record);
        ops.AddReturn(p, p);
        ops.AddReturned(p, false);
        m_ended = true;
        return NextInstr(p);
    }

    // As the translated While: the block entered only when the condition holds.
    const uint8_t* While(const uint8_t* p) {
        const CBlockRecord* record = RecordOf(p);
        const CTranslatedExpression* test = m_in.TranslationAt(NextInstr(p));
        const uint8_t* testEnd = ops.Takes(test);
        if (record == nullptr || testEnd == nullptr)
            return nullptr;
        ops.Mark(p, false);
        ops.AddExpression(test);
        Test(testEnd, record, false);
        return BehindStart(record);
    }

    // As the translated For: the initial expression before the block is entered.
    const uint8_t* For(const uint8_t* p) {
        const CBlockRecord* record = RecordOf(p);
        const CTranslatedExpression* initial = m_in.TranslationAt(NextInstr(p));
        const uint8_t* initialEnd = ops.Takes(initial);
        if (record == nullptr || initialEnd == nullptr)
            return nullptr;
        const CTranslatedExpression* test = nullptr;
        const uint8_t* testEnd = nullptr;
        if (record->condition != 0) {
            test = At(record->condition) ? m_in.TranslationAt(At(record->condition)) : nullptr;
            testEnd = ops.Takes(test);
            if (testEnd == nullptr)
                return nullptr;
        }
        ops.Mark(p, false);
        ops.AddExpression(initial);
        ops.AddEnter(initialEnd, record);
        TestOrRepeat(test, testEnd, record);
        return BehindStart(record);
    }

    // As the translated Return; the chain goes on behind it in code order
    // (a place a test may jump to).
    const uint8_t* Return(const uint8_t* p) {
        const uint8_t* behind = NextInstr(p);
        if (InstrCode(behind) == kOpSemicolon) {
            ops.Mark(p, false);
            ops.AddReturn(p, behind);
            ops.AddReturned(behind, false);
            return behind;
        }
        const CTranslatedExpression* value = m_in.TranslationAt(behind);
        const uint8_t* end = ops.Takes(value);
        if (end == nullptr)
            return nullptr;
        ops.Mark(p, false);
        ops.AddReturn(p, behind);
        ops.AddExpression(value);
        ops.AddReturned(end, true);
        return end;
    }

    // As ExecSwitchBy: the block entered at the Switch, its value, then on
    // at the label found (its first label in code order).
    const uint8_t* Switch(const uint8_t* p) {
        const CBlockRecord* record = RecordOf(p);
        const CTranslatedExpression* value = m_in.TranslationAt(NextInstr(p));
        const uint8_t* end = ops.Takes(value);
        if (p == m_first || record == nullptr || end == nullptr)
            return nullptr;
        ops.Mark(p, false);
        ops.AddEnter(p, record);
        ops.AddExpression(value);
        CSwitchLabels labels;
        m_in.DecodeSwitchLabels(p, &labels);
        ops.AddSwitchGo(end, labels);
        return BehindStart(record);
    }

    // As ExecBreak when the innermost block in the code around it is the
    // loop or Switch it leaves: behind that block, which is left. Another
    // block on top (a plain block between, or none) ends the chain before
    // it, and the handler runs it.
    const uint8_t* Break(const uint8_t* p) {
        const CBlockRecord* record = InnermostBlock(p);
        if (p == m_first || record == nullptr ||
            (record->kind != kBlockFor && record->kind != kBlockWhile && record->kind != kBlockSwitch))
            return nullptr;
        ops.Mark(p, false);
        ops.AddTopCheck(p, record);
        Boundary(BehindEnd(record), BehindEnd(record));
        return NextInstr(p);
    }

    // As ExecContinue when the innermost block around it is its loop: on
    // at the loop's "}", which runs the step and the test.
    const uint8_t* Continue(const uint8_t* p) {
        const CBlockRecord* record = InnermostBlock(p);
        if (p == m_first || record == nullptr || (record->kind != kBlockFor && record->kind != kBlockWhile))
            return nullptr;
        ops.Mark(p, false);
        ops.AddTopCheck(p, record);
        Boundary(m_code + record->end);
        return NextInstr(p);
    }

    // As ExecCase reached in sequence, and Default: on behind the label.
    const uint8_t* Case(const uint8_t* p) {
        const uint8_t* behind = nullptr;
        if (!Behind(p, &behind))
            return nullptr;
        ops.Mark(p, false);
        Boundary(behind);
        return behind;
    }
    const uint8_t* Default(const uint8_t* p) {
        ops.Mark(p, false);
        Boundary(NextInstr(p));
        return NextInstr(p);
    }

    // A block's statements keep the block on top (for a loop, from round
    // to round) when the chain holds none of them run by themselves (each
    // of its own statements leaves the blocks as it found them, or leaves
    // the chain, or the block) and is not entered inside the block: then
    // they are only reached from the block's own entry (or a loop's "}"),
    // which have the block on top.
    bool KeepsOnTop(const CBlockRecord* record) const {
        const auto inside = [&](const uint8_t* q) {
            return q > m_code + record->start && q < m_code + record->end;
        };
        if (inside(m_first))
            return false;
        for (const uint8_t* q : m_byItself)
            if (inside(q))
                return false;
        return true;
    }

    // The innermost block whose braces hold p in the code, or null (also
    // when the program has too many blocks to look through here).
    const CBlockRecord* InnermostBlock(const uint8_t* p) const {
        constexpr size_t kMostBlocks = 4096;
        if (m_blocks.size() > kMostBlocks)
            return nullptr;
        const uint32_t offset = static_cast<uint32_t>(p - m_code);
        const CBlockRecord* innermost = nullptr;
        for (const CBlockRecord& record : m_blocks)
            if (record.start < offset && offset < record.end && record.end < m_size &&
                (innermost == nullptr || record.start > innermost->start))
                innermost = &record;
        return innermost;
    }

    // Where the code pointer is, in code order, behind a statement run by
    // itself; false when that is not known here.
    bool Behind(const uint8_t* p, const uint8_t** next) const {
        switch (InstrCode(p)) {
        case kOpBreak:
        case kOpContinue:
        case kOpDefault:
            *next = NextInstr(p);
            return true;
        case kOpCase:
        case kOpVar:
            // As ExecCase reaches it in sequence: behind the label's ";";
            // a Var leaves the code pointer at the ";" behind its
            // expression, which holds none of its own. (Where a statement
            // left it is looked up as the chain runs: a place not found
            // ends the chain there.)
            for (const uint8_t* q = p; q < m_code + m_size; q = NextInstr(q)) {
                if (InstrCode(q) == kOpEnd)
                    return false;
                if (InstrCode(q) == kOpSemicolon) {
                    *next = NextInstr(q);
                    return true;
                }
            }
            return false;
        case kOpSwitch: {
            const CBlockRecord* record = RecordOf(p);
            if (record == nullptr)
                return false;
            *next = BehindStart(record);  // its first label
            return true;
        }
        default:
            return false;
        }
    }

    bool m_ended = false;
    // The statements run by themselves.
    std::vector<const uint8_t*> m_byItself;
    std::vector<const uint8_t*> m_loopBodies;
    CInterpretor& m_in;
    const std::vector<CBlockRecord>& m_blocks;
    const uint8_t* m_code;
    size_t m_size;
    const uint8_t* m_first;  // the chain's first statement
};

}  // namespace

std::shared_ptr<const CTranslatedExpression> CTranslation::MakeStatementChain(CInterpretor* in, const uint8_t* start,
                                                                               int32_t* below, bool* drops) {
    const uint8_t* const code = in->CodeBase();
    CChainWalker walker(*in, in->m_program.blocks, code, in->m_program.code.size(), start);
    *drops = ChainsAsExpression(start);
    const uint8_t* end = code + in->m_program.code.size();
    int count = 0;
    // The statements from p on in code order, up to one the chain holds.
    const auto walk = [&](const uint8_t* p) {
        walker.WalkOn();
        for (; count < kChainStatements && p >= code && p < end && !walker.ops.Holds(p); ++count) {
            const uint8_t* next = walker.Statement(p);
            if (next == nullptr || walker.Ended())
                break;
            p = StatementAt(next);
        }
    };
    walk(start);
    // A chain entered inside a loop's body holds the body from its start
    // too, so that the rounds after stay in it.
    for (size_t k = 0; k < walker.LoopBodies().size(); ++k)
        walk(walker.LoopBodies()[k]);
    return walker.ops.Finish(below);
}

bool CTranslation::RunChain(CInterpretor* in, const CTranslatedExpression* chain, bool drops) {
    return in->EnterChain(chain, drops);
}

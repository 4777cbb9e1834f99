// The translator: an expression's operations made from the code by
// simulating the evaluator's precedence steps (see translated_ops.h), then
// the passes over them; and the table the translations are kept in.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/values/script_array.h"
#include "runtime/interp/translation/translated_ops.h"
#include "runtime/interp/translation/translation_passes.h"
#include "runtime/interp/translation/translation_state.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Builds the operations of one expression from the code, simulating the
// evaluator's precedence steps; null instructions mean "not translatable".
class CTranslator {
public:
    CTranslator(CInterpretor* in, CTranslatedExpression& entry, const uint8_t* declared)
        : m_in(in), m_entry(entry), m_declared(declared) {}

    // EvalExpression at relative level base: answers the instruction behind
    // the expression, or null.
    const uint8_t* Expression(const uint8_t* p, int32_t base) {
        const int32_t outer = m_base;
        m_base = base;
        const uint8_t* end = ExpressionFrom(p, base);
        m_base = outer;
        return end;
    }

private:
    const uint8_t* ExpressionFrom(const uint8_t* p, int32_t base) {
        Emit(CTranslatedOp::kOpen, base, p);
        int32_t level = base + 1;
        if (!Reach(level))
            return nullptr;
        p = Operand(p, level);
        for (;;) {
            if (p == nullptr)
                return nullptr;
            const uint16_t code = InstrCode(p);
            if (!IsBinaryOperator(code))
                break;
            if (code == kOpConditional)
                return Conditional(base, p, &level);
            Reduce(base, code, p, &level);
            m_pending[level] = static_cast<uint8_t>(code);
            Emit(CTranslatedOp::kPush, level, p, code);
            p = NextInstr(p);
            ++level;
            if (!Reach(level))
                return nullptr;
            p = Operand(p, level);
        }
        Reduce(base, 0, p, &level);
        return p;
    }

    // EvalConditional at the "?" at p: everything pending reduced first (the
    // conditional binds loosest), the condition tested at its level, then
    // one way evaluated as an expression of its own above it and its value
    // taken down; the other way never runs. Behind the true way the code
    // goes on at the first unmatched ")" or ";" (SkipToUnmatchedClose),
    // behind the false way where that way's expression ends. (The compiler
    // refuses a conditional left bare before a "," or a "]", where the two
    // would differ; code where they differ goes the general way as a
    // whole.) Answers the instruction behind the conditional.
    const uint8_t* Conditional(int32_t base, const uint8_t* p, int32_t* level) {
        Reduce(base, kOpConditional, p, level);
        const size_t choose = m_entry.ops.size();
        Emit(CTranslatedOp::kChoose, *level, p);
        const uint8_t* colon = Expression(NextInstr(p), *level);
        if (colon == nullptr || InstrCode(colon) != kOpColon)
            return nullptr;
        const uint8_t* end = SkipToUnmatchedClose(NextInstr(colon));
        m_entry.ops[choose].at = NextInstr(colon);
        Emit(CTranslatedOp::kChosen, *level, end);
        if (Expression(NextInstr(colon), *level) != end)
            return nullptr;
        Emit(CTranslatedOp::kChosen, *level, end);
        return end;
    }

    void Emit(CTranslatedOp::Kind kind, int32_t level, const uint8_t* pc, uint32_t code = 0) {
        CTranslatedOp op;
        op.kind = kind;
        op.code = static_cast<uint8_t>(code);
        op.level = static_cast<int8_t>(level);
        op.sync = 0;
        op.chained = 0;
        op.pc = pc;
        op.i = 0;
        m_entry.ops.push_back(op);
    }

    bool Reach(int32_t level) {
        if (level >= CInterpretor::kValueStackSize)
            return false;
        if (level > m_entry.depth)
            m_entry.depth = level;
        return true;
    }

    void Reduce(int32_t base, uint32_t code, const uint8_t* p, int32_t* level) {
        while (*level - 1 > base && code <= m_pending[*level - 1]) {
            --*level;
            const uint8_t pending = m_pending[*level];
            const bool store = IsAssignCode(pending) || pending == kOpIncrement || pending == kOpDecrement;
            Emit(store ? CTranslatedOp::kStore : CTranslatedOp::kReduce, *level, p, pending);
        }
    }

    // The end of a bracketed list whose opener is just before p (the "("
    // of a parenthesis, a call or a member call, or the "[" of an index
    // list): the instruction behind its closing ")" or "]".
    static const uint8_t* SkipList(const uint8_t* p) {
        int depth = 0;
        for (;; p = NextInstr(p)) {
            if (InstrLength(p) < kInstrHeaderSize)
                return nullptr;
            const uint16_t code = InstrCode(p);
            switch (code) {
            case kOpEnd:
            case kOpSemicolon:
                return nullptr;
            case kOpNew:
                // A class behind New opens a list too.
                if (IsClassCode(InstrCode(NextInstr(p)))) {
                    p = NextInstr(p);
                    ++depth;
                }
                break;
            case kOpOpenParen:
            case kOpCallName:
            case kOpIndexName:
            case kOpMemberCall:
            case kOpMemberIndex:
                ++depth;
                break;
            case kOpCloseParen:
            case kOpCloseBracket:
                if (depth == 0)
                    return NextInstr(p);
                --depth;
                break;
            default:
                break;
            }
        }
    }

    // Member accesses behind an operand (each handler that answers one
    // with a list follows the rest on its result: MemberOnCallResult). Not
    // followed here (null): a chain followed by an assignment or a step,
    // which the member handlers of some classes take as part of the
    // operand (a property set by its own handler).
    static const uint8_t* SkipChain(const uint8_t* p) {
        if (p == nullptr || !IsMemberCode(InstrCode(p)))
            return p;
        while (p != nullptr && IsMemberCode(InstrCode(p))) {
            if (InstrCode(p) == kOpMember) {
                p = NextInstr(p);
                continue;
            }
            p = SkipList(NextInstr(p));
        }
        if (p != nullptr) {
            const uint16_t code = InstrCode(p);
            if (IsAssignCode(code) || code == kOpIncrement || code == kOpDecrement)
                return nullptr;
        }
        return p;
    }

    // The end of the member accesses from p on, when an assignment or a
    // step follows them; null otherwise.
    static const uint8_t* ChainBeforeAssignment(const uint8_t* p) {
        while (p != nullptr && IsMemberCode(InstrCode(p)))
            p = InstrCode(p) == kOpMember ? NextInstr(p) : SkipList(NextInstr(p));
        if (p == nullptr)
            return nullptr;
        const uint16_t code = InstrCode(p);
        return IsAssignCode(code) || code == kOpIncrement || code == kOpDecrement ? p : nullptr;
    }

    // The extent of an operand that runs by its generic handler.
    static const uint8_t* SkipOperand(const uint8_t* p) {
        const uint16_t code = InstrCode(p);
        switch (code) {
        case kOpName:
        case kOpThis:
        case kOpInt:
        case kOpIntHex:
        case kOpInt2:
        case kOpDouble:
        case kOpZero:
        case kOpTrue:
        case kOpFalse:
        case kOpOn:
        case kOpOff:
        case kOpOmitted:
            return SkipChain(NextInstr(p));
        case kOpString: {
            const uint8_t* q = NextInstr(p);
            if (InstrCode(q) != kOpDot)
                return q;
            return SkipChain(NextInstr(q));
        }
        case kOpCallName:
        case kOpIndexName:
        case kOpOpenParen:
            return SkipChain(SkipList(NextInstr(p)));
        case kOpSubtract:
        case kOpNot:
        case kOpComplement:
        case kOpIncrement:
        case kOpDecrement:
            return SkipOperand(NextInstr(p));
        case kOpCurWindow:
            return SkipChain(NextInstr(p));
        case kOpNew: {
            // New Class(...) or New F(...); NewObject follows no member
            // access behind its ")".
            const uint8_t* q = NextInstr(p);
            if (InstrCode(q) != kOpCallName && !IsClassCode(InstrCode(q)))
                return nullptr;
            const uint8_t* end = SkipList(NextInstr(q));
            return end == nullptr || IsMemberCode(InstrCode(end)) ? nullptr : end;
        }
        case kOpCloseParen:
        case kOpComma:
        case kOpSemicolon:
            return p;  // an omitted operand, not stepped
        default:
            // A class (a global object's member, a class constant).
            if (code >= kOpFirstClass && code <= kOpLastClass)
                return SkipChain(NextInstr(p));
            return nullptr;
        }
    }

    const uint8_t* Generic(const uint8_t* p, int32_t level) {
        const uint8_t* end = SkipOperand(p);
        if (end == p)
            Emit(CTranslatedOp::kOmitted, level, p);  // OpEvalMissing: nothing stepped
        else if (end != nullptr)
            Emit(CTranslatedOp::kOperand, level, p);
        return end;
    }

    // EvalOperandAtLevel: answers the instruction behind the operand, or null.
    const uint8_t* Operand(const uint8_t* p, int32_t level) {
        if (p == m_declared)
            return Generic(p, level);
        const uint16_t code = InstrCode(p);
        const uint8_t* next = nullptr;
        switch (code) {
        case kOpName:
        case kOpThis:
            next = NextInstr(p);
            // A member access has its own steps in the generic handler. The
            // target of an assignment that nothing reduces first is not read
            // (AfterValueOperand): only its variable counts.
            if (InstrCode(next) == kOpMember) {
                // A member of a member (a.b.c) walks the plain members
                // between; the operation names the last one.
                const uint8_t* last = next;
                while (InstrCode(NextInstr(last)) == kOpMember)
                    last = NextInstr(last);
                const uint8_t* after = NextInstr(last);
                const uint16_t behind = InstrCode(after);
                // The member handler of a native object may take an
                // assignment or a step behind the member as part of the
                // operand: a member assigned or stepped is translated only
                // as the first operand of the expression, where the whole
                // expression can still go the general way when the object
                // is not a script object.
                const bool first = level - 1 == m_base && m_entry.ops.size() == 1;
                const bool taken = IsAssignCode(behind) || behind == kOpIncrement || behind == kOpDecrement;
                if (!IsMemberCode(behind) && (!taken || first)) {
                    Emit(last != next ? CTranslatedOp::kMemberPath : CTranslatedOp::kMember, level, p,
                         code == kOpThis ? 1 : 0);
                    m_entry.ops.back().at = last;
                    m_entry.ops.back().i = IsAssignCode(behind) ? 1 : 0;
                    m_entry.ops.back().ends = taken;
                    return after;
                }
                if (behind == kOpMemberCall) {
                    // A member call on what the member holds: a text's, or
                    // a method of the script object it holds.
                    const uint8_t* end = SkipList(NextInstr(after));
                    const size_t begin = m_entry.ops.size();
                    if (end != nullptr && end == SkipChain(after) &&
                        InlineCall(CTranslatedOp::kTextMemberBegin, p, after, end, level, code == kOpThis ? 1 : 0)) {
                        m_entry.ops[begin].at = last;
                        m_entry.ops[begin].arith = ArgumentsOnlyRead(begin + 1);
                        m_entry.ops.back().at = after;
                        return end;
                    }
                }
            }
            if (InstrCode(next) == kOpMemberIndex) {
                const uint8_t* end =
                    MemberCell(p, next, level, code == kOpThis, level - 1 == m_base && m_entry.ops.size() == 1);
                if (end != nullptr)
                    return end;
            }
            if (InstrCode(next) == kOpMemberCall) {
                const uint8_t* end = SkipList(NextInstr(next));
                const size_t begin = m_entry.ops.size();
                if (end != nullptr && end == SkipChain(next) &&
                    InlineCall(CTranslatedOp::kMethodBegin, p, next, end, level, code == kOpThis ? 1 : 0)) {
                    // A name may hold a text instead: its member call runs
                    // as a text's, read where the name holds it when the
                    // arguments only read (they run no script and cannot
                    // change what the name holds; a cell of the name itself
                    // might turn its text into an array), held in the slot
                    // when they may call (they may assign the name). A call
                    // without arguments costs less the general way.
                    if (code == kOpName && m_entry.ops.size() > begin + 2) {
                        CTranslatedOp& first = m_entry.ops[begin];
                        if (first.kind == CTranslatedOp::kNestedMethodBegin)
                            first.arith = CTranslatedOp::kMayHoldText;
                        else if (ArgumentsOnlyRead(begin + 1) == CTranslatedOp::kArgumentsRead &&
                                 !IndexesName(begin + 1, p))
                            first.arith = CTranslatedOp::kArgumentsRead;
                        m_entry.ops.back().at = next;
                    }
                    return end;
                }
            }
            if (IsMemberCode(InstrCode(next))) {
                const uint8_t* end = Generic(p, level);
                if (end != nullptr && code == kOpName)
                    m_entry.ops.back().kind = CTranslatedOp::kNameMember;
                if (end == nullptr && level - 1 == m_base && m_entry.ops.size() == 1) {
                    // Assigned or stepped (`o.m[i] = v`, `This.a.b[i] += v`),
                    // the expression's first operand: the place by the member
                    // handlers of a script object, the whole expression the
                    // general way for any other object, whose handler may
                    // take the assignment itself.
                    end = ChainBeforeAssignment(next);
                    if (end != nullptr) {
                        Emit(CTranslatedOp::kNameMember, level, p, code == kOpThis ? 1 : 0);
                        m_entry.ops.back().ends = true;
                    }
                }
                return end;
            }
            if (code == kOpThis)
                return Generic(p, level);
            if (IsAssignCode(InstrCode(next))) {
                const uint32_t pending = level - 1 == m_base ? 0 : m_pending[level - 1];
                if (pending >= InstrCode(next))
                    return Generic(p, level);
                Emit(CTranslatedOp::kTarget, level, p);
                return next;
            }
            Emit(CTranslatedOp::kName, level, p);
            m_entry.ops.back().i = TextUse(p, next, level);
            return next;
        case kOpInt:
        case kOpIntHex:
        case kOpInt2:
        case kOpZero:
        case kOpTrue:
        case kOpFalse:
        case kOpOn:
        case kOpOff:
        case kOpDouble:
            next = NextInstr(p);
            if (IsMemberCode(InstrCode(next)))
                return Generic(p, level);
            Emit(code == kOpDouble ? CTranslatedOp::kDouble : CTranslatedOp::kInt, level, p);
            if (code == kOpDouble)
                m_entry.ops.back().d = ReadF64(p + kFieldValue);
            else if (IsIntConstant(code))
                m_entry.ops.back().i = ReadI32(p + kFieldValue);
            else
                m_entry.ops.back().i = (code == kOpTrue || code == kOpOn) ? 1 : 0;
            return next;
        case kOpString:
            next = NextInstr(p);
            if (InstrCode(next) == kOpDot)
                return Generic(p, level);
            Emit(CTranslatedOp::kText, level, p);
            // Made once here and shared by every value that loads it.
            m_entry.ops.back().text = m_entry.texts.Make(m_in, m_in->GetProgram().StringConstantText(p));
            return next;
        case kOpOpenParen: {
            const uint8_t* inner = Expression(NextInstr(p), level);
            if (inner == nullptr || InstrCode(inner) != kOpCloseParen)
                return nullptr;
            Emit(CTranslatedOp::kTake, level, inner);
            next = NextInstr(inner);
            if (IsMemberCode(InstrCode(next))) {
                const uint8_t* end = SkipChain(next);
                if (end != nullptr)
                    Emit(CTranslatedOp::kParenMember, level, next);
                return end;
            }
            return next;
        }
        case kOpSubtract:
        case kOpNot:
        case kOpComplement:
            next = Operand(NextInstr(p), level);
            if (next != nullptr)
                Emit(code == kOpSubtract ? CTranslatedOp::kNegate
                                         : code == kOpNot ? CTranslatedOp::kNot : CTranslatedOp::kComplement,
                     level, p);
            return next;
        case kOpIndexName:
            return IndexedName(p, level);
        case kOpCallName: {
            next = SkipList(NextInstr(p));
            if (next == nullptr || IsMemberCode(InstrCode(next)))
                return Generic(p, level);
            if (InlineCall(CTranslatedOp::kCallBegin, p, p, next, level))
                return next;
            Emit(CTranslatedOp::kCall, level, p);
            return next;
        }
        case kOpVar:
            return nullptr;
        default:
            if (code >= kOpFirstClass && code <= kOpLastClass)
                return GlobalMember(p, level);
            return Generic(p, level);
        }
    }

    // OpEvalClass: a member call of a global object with nothing behind it
    // takes its arguments as operations (see InlineCall); anything else (a
    // class constant, a property, a class without a global object, a chain
    // behind the call) is a generic operand.
    const uint8_t* GlobalMember(const uint8_t* p, int32_t level) {
        const int slot = CInterpretor::GlobalSlotOfClass(InstrCode(p));
        const uint8_t* call = NextInstr(p);
        if (slot >= 0 && InstrCode(call) == kOpMemberCall) {
            const uint8_t* end = SkipList(NextInstr(call));
            const size_t begin = m_entry.ops.size();
            if (end != nullptr && end == SkipChain(call) &&
                InlineCall(CTranslatedOp::kGlobalMemberBegin, p, call, end, level)) {
                m_entry.ops[begin].code = static_cast<uint8_t>(slot);
                m_entry.ops[begin].at = call;
                m_entry.ops.back().i = slot;
                m_entry.ops.back().at = call;
                return end;
            }
        }
        return Generic(p, level);
    }

    // What a name that holds a text does with it (CTranslatedOp::i): shared
    // when neither "+" nor the statement's end follows it; lent when it is
    // the first operand behind the "=" of a statement `t = t + ...;` whose
    // target is the same name and only appends follow (as
    // AfterOtherValueOperand decides it, the rest checked when it runs);
    // else as its handler decides (kAddedText: a "+" follows, 0: the
    // statement's end, where it may be lent to `t = x + t;`). The name's own operation is the last
    // one made (behind the open, the target and the "=").
    int32_t TextUse(const uint8_t* p, const uint8_t* next, int32_t level) const {
        const uint16_t behind = InstrCode(next);
        if (behind != kOpAdd && behind != kOpSemicolon)
            return CTranslatedOp::kShareText;
        const uint32_t nameRef = ReadU32(p + kFieldNameRef);
        const bool first = level - 2 == m_base && m_entry.ops.size() == 4 && m_pending[level - 1] == kOpAssign &&
                           m_entry.ops[1].kind == CTranslatedOp::kTarget &&
                           ReadU32(m_entry.ops[1].pc + kFieldNameRef) == nameRef;
        if (first && OnlyAppendsFollow(next, nameRef))
            return CTranslatedOp::kLendText;
        return behind == kOpAdd ? CTranslatedOp::kAddedText : 0;
    }

    // OpEvalIndexName: each index an expression at the operand's level (its
    // value kept in the level's place), then the cell.
    const uint8_t* IndexedName(const uint8_t* p, int32_t level) {
        const size_t mark = m_entry.ops.size();
        const uint8_t* q = NextInstr(p);
        int32_t count = 0;
        for (;;) {
            if (count == CScriptArray::kMaxDimensions)
                return nullptr;  // 66, raised the general way
            q = Expression(q, level);
            if (q == nullptr)
                return nullptr;
            Emit(CTranslatedOp::kIndex, level, q);
            m_entry.ops.back().i = count++;
            if (InstrCode(q) != kOpComma)
                break;
            q = NextInstr(q);
        }
        if (InstrCode(q) != kOpCloseBracket)
            return nullptr;
        const uint8_t* next = NextInstr(q);
        if (IsMemberCode(InstrCode(next))) {
            m_entry.ops.resize(mark);
            return Generic(p, level);
        }
        Emit(CTranslatedOp::kIndexName, level, p);
        m_entry.ops.back().i = count;
        m_entry.ops.back().at = next;
        return next;
    }

    // A member array's cell read (`o.m[i]`, `This.m[i]` with nothing behind
    // "]" that steps or reaches a member), or assigned as the expression's
    // first operand (first), where the whole expression can still go the
    // general way when the object is not a script object, whose member
    // handler may take the assignment itself: the begin, each index as
    // IndexedName's, the end (see kMemberCellBegin). The general way
    // finds a name's object before its indices run and reads the cell of
    // that object: indices of a name's cell that could change what the
    // name holds (a call, an assignment) keep the whole operand there.
    // (This does not change under its indices.) Null, nothing emitted, for
    // anything else.
    const uint8_t* MemberCell(const uint8_t* p, const uint8_t* member, int32_t level, bool ofThis, bool first) {
        const size_t mark = m_entry.ops.size();
        const int32_t depth = m_entry.depth;
        Emit(CTranslatedOp::kMemberCellBegin, level, p, ofThis ? 1 : 0);
        const uint8_t* q = NextInstr(member);
        int32_t count = 0;
        for (;;) {
            if (count == CScriptArray::kMaxDimensions)
                q = nullptr;  // 66, raised the general way
            else
                q = Expression(q, level);
            if (q == nullptr)
                break;
            Emit(CTranslatedOp::kIndex, level, q);
            m_entry.ops.back().i = count++;
            if (InstrCode(q) != kOpComma)
                break;
            q = NextInstr(q);
        }
        const uint8_t* next = q != nullptr && InstrCode(q) == kOpCloseBracket ? NextInstr(q) : nullptr;
        const bool assigned = next != nullptr && IsAssignCode(InstrCode(next));
        if (next == nullptr || IsMemberCode(InstrCode(next)) || (assigned && !first) ||
            InstrCode(next) == kOpIncrement || InstrCode(next) == kOpDecrement ||
            (!ofThis && !ReadsOnly(mark + 1))) {
            m_entry.ops.resize(mark);
            m_entry.depth = depth;
            return nullptr;
        }
        m_entry.ops[mark].ends = assigned;
        Emit(CTranslatedOp::kMemberCell, level, p, ofThis ? 1 : 0);
        m_entry.ops.back().i = count;
        m_entry.ops.back().at = next;
        return next;
    }

    // Operations that load a constant or a value, or compute on the stack,
    // cells read included: none runs script code or changes a variable.
    static bool Computes(CTranslatedOp::Kind kind) {
        switch (kind) {
        case CTranslatedOp::kName: case CTranslatedOp::kInt: case CTranslatedOp::kDouble:
        case CTranslatedOp::kText: case CTranslatedOp::kPush: case CTranslatedOp::kReduce:
        case CTranslatedOp::kOpen: case CTranslatedOp::kTake: case CTranslatedOp::kNegate:
        case CTranslatedOp::kNot: case CTranslatedOp::kComplement: case CTranslatedOp::kIndex:
            return true;
        default:
            return false;
        }
    }

    // The operations from first on read names, members and cells and
    // compute, and nothing else: no call, no assignment, no step.
    bool ReadsOnly(size_t first) const {
        for (size_t k = first; k < m_entry.ops.size(); ++k) {
            const CTranslatedOp& op = m_entry.ops[k];
            if (Computes(op.kind))
                continue;
            switch (op.kind) {
            case CTranslatedOp::kMemberCellBegin: case CTranslatedOp::kMemberCell:
            case CTranslatedOp::kIndexName: case CTranslatedOp::kMember: case CTranslatedOp::kMemberPath:
                if (op.ends)
                    return false;
                break;
            default:
                return false;
            }
        }
        return true;
    }

    // Some operation from first on is a cell of the array that the name at
    // name holds.
    bool IndexesName(size_t first, const uint8_t* name) const {
        for (size_t k = first; k < m_entry.ops.size(); ++k)
            if (m_entry.ops[k].kind == CTranslatedOp::kIndexName && NameRefAt(m_entry.ops[k].pc) == NameRefAt(name))
                return true;
        return false;
    }

    // What the arguments of a member call on a text (its operations from
    // first on, up to its end) can do to the text: kArgumentsRead where
    // they read names, constants and cells and compute, kArgumentsReadThis
    // where they also read members of This (nothing runs there while This
    // is a script object, which the begin checks), 0 for anything else (a
    // call, an assignment, a step, a member of another object).
    uint8_t ArgumentsOnlyRead(size_t first) const {
        uint8_t reads = CTranslatedOp::kArgumentsRead;
        for (size_t k = first; k + 1 < m_entry.ops.size(); ++k) {
            const CTranslatedOp& op = m_entry.ops[k];
            if (Computes(op.kind))
                continue;
            switch (op.kind) {
            case CTranslatedOp::kArgument: case CTranslatedOp::kNestedArgument:
                break;
            case CTranslatedOp::kIndexName:
                if (op.ends)
                    return 0;
                break;
            case CTranslatedOp::kMember: case CTranslatedOp::kMemberPath:
                if (op.ends || op.code == 0)
                    return 0;
                reads = CTranslatedOp::kArgumentsReadThis;
                break;
            default:
                return 0;
            }
        }
        return reads;
    }

    // A call by name or a method call on a name (begin: its kind, at p,
    // its list opened by opener and ending before next): each argument is
    // an expression at the call's level, as the evaluator's argument list
    // has it, and its value goes straight into its cell. Where the
    // arguments run no script code (names, constants, texts, operators,
    // parentheses and cells of arrays held by names), nothing in them can
    // call, so the frame depth stays where it is while they run. Other
    // arguments (members read, calls, New) run a frame deeper: a call by
    // name becomes a kNestedCallBegin, a method call a kNestedMethodBegin,
    // whose object is held as a running call's while they run; the member
    // calls of global objects and texts mark their begin and end.
    // False (nothing emitted) for any other.
    bool InlineCall(CTranslatedOp::Kind begin, const uint8_t* p, const uint8_t* opener, const uint8_t* next,
                    int32_t level, uint32_t code = 0) {
        const size_t mark = m_entry.ops.size();
        const int32_t depth = m_entry.depth;
        Emit(begin, level, p, code);
        const uint8_t* q = NextInstr(opener);
        int32_t count = 0;
        bool made = true;
        bool nests = false;
        size_t arguments[kInlineArguments];
        if (InstrCode(q) != kOpCloseParen) {
            for (;;) {
                const size_t first = m_entry.ops.size();
                const uint8_t* end = Expression(q, level);
                const bool quiet = end != nullptr && RunsNoScript(first);
                made = end != nullptr && count < kInlineArguments;
                if (!made)
                    break;
                nests = nests || !quiet;
                arguments[count] = m_entry.ops.size();
                Emit(CTranslatedOp::kArgument, level + 1, q, static_cast<uint32_t>(count));
                m_entry.ops.back().at = end;
                ++count;
                if (InstrCode(end) != kOpComma) {
                    q = end;
                    break;
                }
                q = NextInstr(end);
            }
        }
        if (made && InstrCode(q) == kOpCloseParen && NextInstr(q) == next) {
            const bool native = begin == CTranslatedOp::kGlobalMemberBegin || begin == CTranslatedOp::kTextMemberBegin;
            const bool method = begin == CTranslatedOp::kMethodBegin;
            Emit(begin == CTranslatedOp::kGlobalMemberBegin ? CTranslatedOp::kGlobalMemberEnd
                 : begin == CTranslatedOp::kTextMemberBegin ? CTranslatedOp::kTextMemberEnd
                 : nests && method                          ? CTranslatedOp::kNestedMethodEnd
                 : nests                                    ? CTranslatedOp::kNestedCallEnd
                                                            : CTranslatedOp::kCallEnd,
                 level, next, static_cast<uint32_t>(count));
            m_entry.ops.back().ends = begin == CTranslatedOp::kMethodBegin;
            if (nests && native) {
                m_entry.ops[mark].ends = true;
                m_entry.ops.back().ends = true;
                for (int32_t k = 0; k < count; ++k)
                    m_entry.ops[arguments[k]].kind = CTranslatedOp::kNestedArgument;
            } else if (nests) {
                m_entry.ops[mark].kind = method ? CTranslatedOp::kNestedMethodBegin : CTranslatedOp::kNestedCallBegin;
                for (int32_t k = 0; k < count; ++k)
                    m_entry.ops[arguments[k]].kind = CTranslatedOp::kNestedArgument;
            }
            return true;
        }
        m_entry.ops.resize(mark);
        m_entry.depth = depth;
        return false;
    }

    // The operations from first on can run no script code. A cell read
    // (kIndex, kIndexName) only reads the array its name holds, or grows
    // it, or raises: it reaches no object's member nor any handler. (An
    // assignment into the cell is a store behind it, which is not quiet.)
    bool RunsNoScript(size_t first) const {
        for (size_t k = first; k < m_entry.ops.size(); ++k) {
            const CTranslatedOp::Kind kind = m_entry.ops[k].kind;
            if (!Computes(kind) && kind != CTranslatedOp::kIndexName)
                return false;
        }
        return true;
    }

    // The most arguments a call takes as operations.
    static constexpr int32_t kInlineArguments = 8;

    CInterpretor* m_in;
    CTranslatedExpression& m_entry;
    // The name a Var declares (the expression's first instruction), or
    // null: it is a generic operand, whose handler makes or reuses the
    // variable of the block (OpEvalName, OpEvalIndexName under
    // m_varDeclared), and so is the assignment to it.
    const uint8_t* m_declared;
    int32_t m_base = 0;  // the level the expression being translated starts at
    uint8_t m_pending[CInterpretor::kValueStackSize + 1] = {};
};

}  // namespace

// The translation of the expression at start, made now.
static std::unique_ptr<CTranslatedExpression> Translate(CInterpretor* in, const uint8_t* start, bool declares) {
    auto made = std::make_unique<CTranslatedExpression>();
    made->declares = declares;
    CTranslator translator(in, *made, declares ? start : nullptr);
    made->end = translator.Expression(start, 0);
    made->usable = made->end != nullptr;
    if (!made->usable) {
        made->ops.clear();
        return made;
    }
    made->start = start;
    FoldOperations(made->ops);
    ChooseArithmetic(made->ops);
    SetPendingOperators(*made);
    ChainReductions(made->ops);
    FuseNames(made->ops);
    FuseCells(made->ops);
    FuseParenNameMembers(made->ops);
    MeasureInlineCalls(made->ops);
    MeasureConditionals(made->ops);
    if (made->pending.size() > UINT16_MAX) {  // an expression too large to index: the general way
        made->usable = false;
        made->ops.clear();
        return made;
    }
    CTranslatedOp finish;
    finish.kind = CTranslatedOp::kFinish;
    finish.code = 0;
    finish.level = 0;
    finish.sync = 0;
    finish.chained = 0;
    finish.pc = made->end;
    finish.i = 0;
    made->ops.push_back(finish);
    made->below = CInterpretor::kValueStackSize - 2 - made->depth;
    return made;
}

CTranslatedExpression* CInterpretor::TranslationAt(const uint8_t* start) {
    CTranslations* table = m_translation->expressions.get();
    const size_t offset = reinterpret_cast<uintptr_t>(start) - reinterpret_cast<uintptr_t>(CodeBase());
    if (table != nullptr && table->code == CodeBase() && offset < table->index.size() &&
        table->index[offset] != nullptr)
        return table->index[offset];
    return CTranslation::MakeTranslationAt(this, start);
}

CTranslations& CTranslation::TranslationsOfCode(CInterpretor* in) {
    std::shared_ptr<CTranslations>& expressions = in->m_translation->expressions;
    if (!expressions)
        expressions = std::make_shared<CTranslations>();
    CTranslations& table = *expressions;
    if (table.code != in->CodeBase())
        table.Reset(in->CodeBase(), in->m_program.code.size());
    return table;
}

CTranslatedExpression* CTranslation::MakeTranslationAt(CInterpretor* in, const uint8_t* start) {
    CTranslations& table = TranslationsOfCode(in);
    const size_t offset = reinterpret_cast<uintptr_t>(start) - reinterpret_cast<uintptr_t>(in->CodeBase());
    CTranslatedExpression*& slot = offset < table.index.size() ? table.index[offset] : table.elsewhere[start];
    if (slot == nullptr) {
        table.made.push_back(Translate(in, start, start == in->m_varDeclared));
        slot = table.made.back().get();
    }
    return slot;
}

const CTranslatedExpression* CTranslation::RedeclarationAt(CInterpretor* in, const uint8_t* start) {
    CTranslations& table = TranslationsOfCode(in);
    CTranslatedExpression*& slot = table.redeclarations[start];
    if (slot == nullptr) {
        table.made.push_back(Translate(in, start, false));
        slot = table.made.back().get();
    }
    return slot;
}

void CInterpretor::ForgetTranslations() {
    m_translation->expressions.reset();
    m_translation->statements.reset();
    m_translation->texts.reset();
}

CValue* CInterpretor::RunTranslation() {
    const CTranslatedExpression* entry = TranslationAt(m_pc);
    if (entry->declares != (m_varDeclared == m_pc))
        return nullptr;  // (a Var's expression run otherwise, or the reverse: the general way)
    return RunTranslated(entry);
}

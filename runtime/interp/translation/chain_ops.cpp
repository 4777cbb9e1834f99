// A chain of statements' operations put together: each expression's own
// operations, then the branches, block entries, boundaries, returns and
// Switches between them (see interp_statement_chain.h).
#include "runtime/interp/translation/chain_quickening.h"
#include "runtime/interp/translation/interp_statement_chain.h"
#include "runtime/interp/translation/translation_passes.h"

#include <algorithm>
#include <memory>
#include <vector>

CChainOps::CChainOps() : m_chain(std::make_unique<CTranslatedExpression>()) {}
CChainOps::~CChainOps() = default;

void CChainOps::Mark(const uint8_t* start, bool drops) {
    m_marks.emplace(start, Marked{static_cast<int32_t>(m_chain->ops.size()), drops});
}

const uint8_t* CChainOps::Takes(const CTranslatedExpression* expression, bool statement) const {
    if (expression == nullptr || !expression->usable ||
        m_chain->pending.size() + expression->pending.size() > UINT16_MAX)
        return nullptr;
    // An assigned or stepped member (always the first operand) that is no
    // script object's ends the chain before its statement, with the code
    // pointer at its start: only where that is the statement's start.
    const CTranslatedOp& first = expression->ops.front();
    if ((first.kind == CTranslatedOp::kMember || first.kind == CTranslatedOp::kMemberPath ||
         first.kind == CTranslatedOp::kNameMember) &&
        first.ends && !statement)
        return nullptr;
    return expression->end;
}

void CChainOps::AddExpression(const CTranslatedExpression* expression, bool unused) {
    // A unary operator on anything but an integer may raise its error
    // where the code pointer is: where the expression starts, unless a
    // handler before it moved it, as when the expression runs alone.
    for (const CTranslatedOp& op : expression->ops) {
        if (op.kind == CTranslatedOp::kNegate || op.kind == CTranslatedOp::kNot ||
            op.kind == CTranslatedOp::kComplement) {
            m_chain->ops.push_back(ChainOp(CTranslatedOp::kSetPc, expression->start));
            break;
        }
    }
    const size_t pending = m_chain->pending.size();
    m_chain->pending.insert(m_chain->pending.end(), expression->pending.begin(), expression->pending.end());
    m_expression = m_chain->ops.size();
    m_chain->texts.HoldAll(expression->texts);  // its text constants' blocks, which the copies load
    for (const CTranslatedOp& op : expression->ops) {
        if (op.kind == CTranslatedOp::kFinish)
            break;
        m_chain->ops.push_back(op);
        m_chain->ops.back().pending = static_cast<uint16_t>(op.pending + pending);
    }
    m_expressionEnd = m_chain->ops.size();
    m_next.resize(m_chain->ops.size(), nullptr);
    if (unused && m_expressionEnd > m_expression) {
        QuickenStep(&m_chain->ops[m_expression], m_expressionEnd - m_expression);
        QuickenStore();
        QuickenCellStore();
        QuickenMemberStore();
    }
    if (expression->depth > m_chain->depth)
        m_chain->depth = expression->depth;
}

// A branch, block entry or top check: an operation that names a block.
static void AddBlockOp(CTranslatedExpression* chain, std::vector<const uint8_t*>& next, CTranslatedOp::Kind kind,
                       const uint8_t* pc, const CBlockRecord* record) {
    chain->ops.push_back(ChainOp(kind, pc));
    chain->ops.back().record = record;
    next.push_back(nullptr);
}

// (The two boundaries that follow a branch are its two ways on.)
void CChainOps::AddBranch(const uint8_t* pc, const CBlockRecord* enterOnTrue) {
    if (m_chain->ops.size() == m_expressionEnd && m_expressionEnd > m_expression) {
        QuickenTest(&m_chain->ops[m_expression], m_chain->ops.size() - m_expression);
        ChainIntoBranch(m_chain->ops, m_expression, m_expressionEnd);
        TestCellsInBranch(m_chain->ops, m_expression, m_expressionEnd);
        QuickenCondition();
        QuickenStepTest();
    }
    AddBlockOp(m_chain.get(), m_next, CTranslatedOp::kBranch, pc, enterOnTrue);
}

void CChainOps::AddEnter(const uint8_t* pc, const CBlockRecord* record) {
    AddBlockOp(m_chain.get(), m_next, CTranslatedOp::kEnter, pc, record);
}

void CChainOps::AddTopCheck(const uint8_t* pc, const CBlockRecord* record) {
    AddBlockOp(m_chain.get(), m_next, CTranslatedOp::kTopCheck, pc, record);
}

void CChainOps::AddBoundary(const uint8_t* left, const uint8_t* next, const uint8_t* leaveAt) {
    if (m_varAgain != SIZE_MAX) {
        m_chain->ops[m_varAgain].i = static_cast<int32_t>(m_chain->ops.size() - m_varAgain);
        m_varAgain = SIZE_MAX;
    }
    m_chain->ops.push_back(ChainOp(leaveAt != nullptr ? CTranslatedOp::kBoundaryLeave : CTranslatedOp::kBoundary, left));
    m_chain->ops.back().at = leaveAt;
    m_next.push_back(next);
}

void CChainOps::AddReturn(const uint8_t* pc, const uint8_t* behind) {
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kReturn, pc));
    m_chain->ops.back().at = behind;
    m_next.push_back(nullptr);
}

void CChainOps::AddStatement(const uint8_t* pc) {
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kStatement, pc));
    m_next.push_back(nullptr);
}

void CChainOps::AddVarAgain(const uint8_t* pc, const uint8_t* name, bool assigned) {
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kVarAgain, name));
    m_chain->ops.back().at = pc;
    m_chain->ops.back().code = assigned ? 1 : 0;
    m_next.push_back(nullptr);
    m_varAgain = m_chain->ops.size() - 1;
}

void CChainOps::AddSwitchGo(const uint8_t* pc, const CSwitchLabels& labels) {
    // A value that is a name alone is matched where it is (kNameSwitch).
    if (m_chain->ops.size() == m_expressionEnd && m_expressionEnd == m_expression + 1 &&
        m_chain->ops[m_expression].kind == CTranslatedOp::kName && m_chain->ops[m_expression].level == 1 &&
        labels.kind != CSwitchLabels::kNone)
        m_chain->ops[m_expression].kind = CTranslatedOp::kNameSwitch;
    m_chain->switches.push_back(std::make_unique<CChainSwitch>());
    m_chain->switches.back()->labels = labels;
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kSwitchGo, pc));
    m_chain->ops.back().chainSwitch = m_chain->switches.back().get();
    m_next.push_back(nullptr);
}

void CChainOps::AddReturned(const uint8_t* pc, bool value) {
    if (value) {
        // (The number its last reduction makes goes back as the Return
        // gives it, without its slot: see chainPast.)
        if (m_chain->ops.size() == m_expressionEnd && m_expressionEnd > m_expression)
            ChainIntoBranch(m_chain->ops, m_expression, m_expressionEnd);
        QuickenReturnValue();
    }
    m_chain->ops.push_back(ChainOp(CTranslatedOp::kReturned, pc));
    m_chain->ops.back().code = value ? 1 : 0;
    m_next.push_back(nullptr);
}

std::shared_ptr<const CTranslatedExpression> CChainOps::Finish(int32_t* below) {
    if (m_chain->ops.empty())
        return nullptr;
    // A boundary goes on at the first operation of its next statement, when
    // the chain holds it, else at an operation of its own behind the others
    // that ends the chain there (a top check that never holds, with the
    // boundary's code pointer): the boundary itself never tests for the end.
    // Code 1 when the next statement drops its value. (The operations stay
    // where they are from here on.)
    static const CBlockRecord kNoBlock{};
    const size_t count = m_chain->ops.size();
    std::vector<size_t> target(count, 0);
    for (size_t k = 0; k < count; ++k) {
        const CTranslatedOp::Kind kind = m_chain->ops[k].kind;
        if (kind != CTranslatedOp::kBoundary && kind != CTranslatedOp::kBoundaryLeave)
            continue;
        const auto found = m_marks.find(m_next[k]);
        if (found != m_marks.end()) {
            const bool passes = std::find(m_passed.begin(), m_passed.end(), m_next[k]) != m_passed.end();
            target[k] = static_cast<size_t>(found->second.op) + (passes ? 1 : 0);
            continue;
        }
        target[k] = m_chain->ops.size();
        m_chain->ops.push_back(ChainOp(CTranslatedOp::kTopCheck, m_chain->ops[k].pc));
        m_chain->ops.back().record = &kNoBlock;
    }
    for (size_t k = 0; k < count; ++k) {
        CTranslatedOp& op = m_chain->ops[k];
        if (op.kind != CTranslatedOp::kBoundary && op.kind != CTranslatedOp::kBoundaryLeave)
            continue;
        const auto found = m_marks.find(m_next[k]);
        op.next = &m_chain->ops[target[k]];
        op.code = found != m_marks.end() && found->second.drops ? 1 : 0;
    }
    // A boundary on to a "{" or to a "}" past its top check takes that
    // statement's block step and boundary with its own (see kBoundaryEnter).
    for (size_t k = 0; k < count; ++k) {
        CTranslatedOp& op = m_chain->ops[k];
        if (op.kind != CTranslatedOp::kBoundary)
            continue;
        const CTranslatedOp* to = op.next;
        if (to->kind == CTranslatedOp::kEnter && to + 1 < m_chain->ops.data() + m_chain->ops.size() &&
            to[1].kind == CTranslatedOp::kBoundary)
            op.kind = CTranslatedOp::kBoundaryEnter;
        else if (to->kind == CTranslatedOp::kBoundaryLeave)
            op.kind = CTranslatedOp::kBoundaryToLeave;
    }
    // A Switch's label goes on where a statement run by itself that left
    // the code pointer there would (see statementLeft).
    for (const auto& chainSwitch : m_chain->switches)
        for (int k = 0; k <= chainSwitch->labels.count; ++k) {
            const uint8_t* to = chainSwitch->labels.targets[k];
            if (to == nullptr || chainSwitch->labels.kind == CSwitchLabels::kNone)
                continue;
            const auto found = m_marks.find(InstrCode(to) == kOpSemicolon ? NextInstr(to) : to);
            if (found == m_marks.end())
                continue;
            chainSwitch->ops[k] = &m_chain->ops[static_cast<size_t>(found->second.op)];
            chainSwitch->drops[k] = found->second.drops;
        }
    for (const auto& mark : m_marks)
        m_chain->statements.emplace(mark.first, std::make_pair(&m_chain->ops[static_cast<size_t>(mark.second.op)],
                                                               mark.second.drops));
    m_chain->usable = true;
    m_chain->start = m_chain->ops.front().pc;
    m_chain->below = CInterpretor::kValueStackSize - 2 - m_chain->depth;
    *below = m_chain->below;
    return std::shared_ptr<const CTranslatedExpression>(std::move(m_chain));
}

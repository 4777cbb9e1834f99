// The quickenings of a chain's operations (chain_quickening.cpp) that the
// chain's builder and the operation loop call.
#pragma once

#include "runtime/interp/translation/translated_ops.h"

// An operation of a chain's own (a branch, a boundary ...) at pc.
inline CTranslatedOp ChainOp(CTranslatedOp::Kind kind, const uint8_t* pc) {
    CTranslatedOp op;
    op.kind = kind;
    op.code = 0;
    op.level = 0;
    op.sync = 0;
    op.chained = 0;
    op.pc = pc;
    op.i = 0;
    return op;
}

// A step of one variable by an integer constant whose value nothing reads:
// its first operation steps the integer in place.
void QuickenStep(CTranslatedOp* ops, size_t count);
// A condition a branch tests at once, of a name alone or a name and an
// integer operator: the name's operation tests it itself.
void QuickenTest(CTranslatedOp* ops, size_t count);
// An operation of integer steps that stood aside made one of number steps
// (kind) where it can be.
__attribute__((noinline)) void NumbersInstead(const CTranslatedExpression* entry, const CTranslatedOp* op,
                                              CTranslatedOp::Kind kind);

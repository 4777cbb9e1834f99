// The passes over an expression's operations (translation_passes.cpp),
// run by the translator in this order, and the two a chain runs on its
// conditions.
#pragma once

#include "runtime/interp/translation/translated_ops.h"

#include <vector>

void FoldOperations(std::vector<CTranslatedOp>& ops);
void ChooseArithmetic(std::vector<CTranslatedOp>& ops);
void SetPendingOperators(CTranslatedExpression& entry);
void ChainReductions(std::vector<CTranslatedOp>& ops);
void FuseNames(std::vector<CTranslatedOp>& ops);
void FuseCells(std::vector<CTranslatedOp>& ops);
void FuseParenNameMembers(std::vector<CTranslatedOp>& ops);
void MeasureInlineCalls(std::vector<CTranslatedOp>& ops);
void MeasureConditionals(std::vector<CTranslatedOp>& ops);

// The value a branch tests, or a cell it tests, handed to it in registers.
void ChainIntoBranch(std::vector<CTranslatedOp>& ops, size_t first, size_t end);
void TestCellsInBranch(std::vector<CTranslatedOp>& ops, size_t first, size_t end);

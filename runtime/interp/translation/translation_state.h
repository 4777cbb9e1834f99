#pragma once
// The translation's own side of the interpreter: what it keeps per
// interpreter (CTranslationState, held by CInterpretor::m_translation) and
// its work on the interpreter's state (CTranslation): making the translated
// forms of expressions, statements and chains of statements, and running a
// statement by its translated form. The interpreter declares its state and
// its API; these are the translation's internals, reached only from the
// translation's files (see the list in interpretor.h).
#include "runtime/interp/interpretor.h"
#include "runtime/interp/translation/text_constants.h"

#include <cstdint>
#include <memory>

struct CTranslatedExpression;
struct CTranslatedStatement;
struct CTranslatedStatements;
struct CTranslations;
struct CCallArgumentLists;

struct CTranslationState {
    // The translations of expressions (expression_translator.cpp), of
    // statements (interp_statement_translation.cpp) and of the argument
    // lists of calls (interp_call_arguments.cpp), each for the code it was
    // made from; null until the first is made, and after a new program.
    std::shared_ptr<CTranslations> expressions;
    std::shared_ptr<CTranslatedStatements> statements;
    std::shared_ptr<CCallArgumentLists> argumentLists;
    // The text constants the general evaluator loads, for the code they
    // were made from; null until the first is asked for, and after a new
    // program.
    std::unique_ptr<CTextConstants> texts;
    // The function of a translated call whose arguments run as operations
    // that may call others, by the depth of the frame its arguments go to.
    const CFunctionRecord* calleesAhead[CInterpretor::kFrameCount] = {};
    // The object of such a method call, held as a running call's This
    // (its count of running calls raised) until the call is made; null
    // where none waits. A run that an error ends lets go of those left.
    CIBaseObjectVar* thisesAhead[CInterpretor::kFrameCount] = {};
};

// A friend of the interpreter: each function works on the interpreter given.
class CTranslation {
public:
    // The translation of the expression at start (TranslationAt's first
    // time: made and kept in the interpreter's table of translations).
    static CTranslatedExpression* MakeTranslationAt(CInterpretor* in, const uint8_t* start);
    // The expression of a Var (at its name) translated as the plain
    // assignment or name it is once the Var finds its block's variable of
    // that name already made: for a chain, which runs it only then.
    static const CTranslatedExpression* RedeclarationAt(CInterpretor* in, const uint8_t* start);
    // The table both keep their translations in, made on first use and
    // emptied when the program's code is no longer the code it indexes.
    static CTranslations& TranslationsOfCode(CInterpretor* in);

    // The statement at the code pointer by its translated form, which binds
    // the translations of its expressions once; false (nothing done) when
    // it has none (interp_statement_translation.cpp).
    static bool RunStatement(CInterpretor* in);
    static bool RunStatement(CInterpretor* in, CTranslatedStatement& statement);
    // The statement at the code pointer by its translated form, else its
    // handler.
    static void RunStatementHere(CInterpretor* in);
    // The translated statement at the code pointer, made the first time;
    // null when the code pointer is outside the code.
    static CTranslatedStatement* StatementHere(CInterpretor* in);
    // The statement already made there for the current code, else null.
    static inline CTranslatedStatement* StatementMade(const CInterpretor* in);
    static CTranslatedStatement MakeStatement(CInterpretor* in, const uint8_t* p);
    // Notes in the function's record its body's first statement, once it
    // is made.
    static void NoteBodyStatement(CInterpretor* in, const CFunctionRecord* function);

    // The chain of statements from the statement at start on, as far as the
    // chain can hold them (interp_statement_chain.cpp): null when it holds
    // none; below: the levels it can start at are below this one; drops:
    // its first statement is an expression statement.
    static std::shared_ptr<const CTranslatedExpression> MakeStatementChain(CInterpretor* in, const uint8_t* start,
                                                                           int32_t* below, bool* drops);
    // A chain run from its first statement at the code pointer (its
    // boundaries do the work between statements themselves): true when it
    // stopped with a Return under way, false when the statement loop goes
    // on at the code pointer with nothing more due.
    static bool RunChain(CInterpretor* in, const CTranslatedExpression* chain, bool drops);
};

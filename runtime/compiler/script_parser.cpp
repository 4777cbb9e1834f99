/*
 * Checks the token stream of a script against the statement and expression grammar and copies it
 * into the program's code, by recursive descent from Parse through ParseStatement, the
 * control-structure parsers, ParseExpression and ParseOperand. Tokens go out through Copy, which
 * moves the cursor and strips the position word from instructions that do not keep it, while Drop
 * consumes tokens the output does not need, such as the "(" after a call name. Each For, While,
 * Switch, Function and brace block adds a record to program.blocks, and jump fields in written
 * instructions are patched with code offsets once a construct's end is known. m_openBlocks holds
 * the blocks currently open, giving each new block its parent, and m_nesting bounds the recursion.
 * Errors are reported through FailHere at the current token or FailAfter at the last consumed one.
 */
#include "runtime/compiler/script_parser.h"

#include "runtime/base/ci_error.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/classes/class_registry.h"

namespace {

// At most this many arguments per call or parameters per function; the 16th is refused with
// kCompileTooMany.
constexpr int kMaxArguments = 15;
// At most this many index expressions inside one pair of brackets.
constexpr int kMaxIndices = 10;
// Statements and operands nested deeper than this are refused (error 13), so
// that no source text can exhaust the stack of the recursive parse.
constexpr int kMaxNesting = 256;

// Instructions that keep their position word in the code.
bool KeepsPosition(uint16_t code) {
    // For the listed instructions Copy leaves the position word out; every other instruction that
    // carries one keeps it.
    switch (code) {
    case kOpMemberCall:
    case kOpMember:
    case kOpMemberIndex:
    case kOpModuleStart:
    case kOpInt:
    case kOpIntHex:
    case kOpInt2:
    case kOpDouble:
    case kOpOpenParen:
    case kOpCloseParen:
    case kOpSemicolon:
    case kOpDot:
        return false;
    default:
        return true;
    }
}

// Tokens at which an expression ends normally.
bool EndsExpression(uint16_t code) {
    switch (code) {
    case kOpComma:
    case kOpSemicolon:
    case kOpColon:
    case kOpCloseBracket:
    case kOpCloseParen:
    case kOpEnd:
    case kTokModuleBoundary:
        return true;
    default:
        return false;
    }
}

bool IsMemberAccess(uint16_t code) { return code == kOpMemberCall || code == kOpMember || code == kOpMemberIndex; }

bool EndsSource(uint16_t code) { return code == kOpEnd || code == kTokModuleBoundary || code == kOpModuleEnd; }

}  // namespace

// Both m_code and m_out are built on program.code, m_code for direct byte access and patching,
// m_out for emitting new instructions; the cursor starts at the first token.
CScriptParser::CScriptParser(CCompiledProgram& program, const std::vector<uint8_t>& tokens)
    : m_program(program), m_tokens(tokens), m_code(program.code), m_out(program.code), m_cur(tokens.data()) {}

// One token of lookahead: the code of the token after the current one, or kOpEnd itself when the
// cursor is already at kOpEnd and nothing follows.
uint16_t CScriptParser::PeekCode() const {
    if (Code() == kOpEnd) return kOpEnd;
    return InstrCode(NextInstr(m_cur));
}

// Raises the nesting count on entry to ParseStatement or ParseOperand; going past kMaxNesting is
// refused with kCompileTooMany.
CScriptParser::CNestingGuard::CNestingGuard(CScriptParser& parser) : m_parser(parser) {
    if (++m_parser.m_nesting > kMaxNesting) m_parser.FailHere(kCompileTooMany);
}

void CScriptParser::Advance() {
    if (Code() == kOpEnd) return;  // the terminating instruction is never passed
    // m_prev lets FailAfter move the error back to the last consumed token.
    m_prev = m_cur;
    m_cur = NextInstr(m_cur);
}

// Stores the token base and the current token in the program, so the reported error points at that
// token's position.
void CScriptParser::FailHere(int32_t code) {
    m_program.walkBase = m_tokens.data();
    m_program.walkAt = m_cur;
    m_program.ThrowScriptError(code, static_cast<uint32_t>(CIError::kNoDetail));
}

void CScriptParser::FailAfter(int32_t code) {
    // Something is missing after the last token consumed: the error belongs
    // to the statement that token ends, not to the line of the next token.
    if (m_prev) m_cur = m_prev;
    FailHere(code);
}

// Appends the current token to the code and moves on, returning where it was written so callers
// can patch its fields later. When the position word is dropped, the last four bytes are not
// copied, byte 2 of the copy gets the new length and the position flag in byte 3 is cleared: a
// 12-byte token with a position becomes an 8-byte instruction without one.
size_t CScriptParser::Copy() {
    const uint16_t code = Code();
    const uint8_t length = InstrLength(m_cur);
    const bool hasPosition = InstrHasPosition(m_cur);
    const bool keep = hasPosition && KeepsPosition(code);
    const size_t bytes = (hasPosition && !keep) ? length - 4u : length;
    const size_t offset = m_code.size();
    m_code.insert(m_code.end(), m_cur, m_cur + bytes);
    if (bytes != length) {
        m_code[offset + 2] = static_cast<uint8_t>(bytes);
        m_code[offset + 3] &= static_cast<uint8_t>(~kInstrHasPosition);
    }
    Advance();
    return offset;
}

size_t CScriptParser::Write(uint16_t code, size_t bodyBytes, bool withPosition, uint32_t position) {
    return m_out.Emit(code, bodyBytes, withPosition, position);
}

// Consumes a required token without writing it; the error points at the wrong token itself.
void CScriptParser::Drop(uint16_t expected, int32_t errorCode) {
    if (Code() != expected) FailHere(errorCode);
    Advance();
}

// Copies a required token; a missing one is reported after the previous token.
void CScriptParser::Expect(uint16_t expected, int32_t errorCode) {
    if (Code() != expected) FailAfter(errorCode);
    Copy();
}

// Appends a zeroed block record and returns its index. parent holds the innermost open block's
// index plus one, so 0 means none: with block 3 innermost, the new record gets parent 4.
uint32_t CScriptParser::NewBlock(uint32_t kind) {
    CBlockRecord record{};
    record.kind = kind;
    record.parent = m_openBlocks.empty() ? 0 : m_openBlocks.back() + 1;
    m_program.blocks.push_back(record);
    return static_cast<uint32_t>(m_program.blocks.size() - 1);
}

// Resets the code and the block list, parses statements until kOpEnd while skipping module
// boundary markers between them, and closes the code with kOpEnd.
void CScriptParser::Parse() {
    m_program.phase = kPhaseParse;
    m_program.walkBase = m_tokens.data();
    m_program.walkAt = m_cur;
    m_code.clear();
    m_program.blocks.clear();
    while (Code() != kOpEnd) {
        if (Code() == kTokModuleBoundary) {
            Advance();
            continue;
        }
        ParseStatement();
    }
    Write(kOpEnd, 0, false, 0);
}

// Dispatches on the first token; expression statements and the simple keywords must end with a
// copied ";".
void CScriptParser::ParseStatement() {
    CNestingGuard guard(*this);
    const uint16_t code = Code();
    if (IsClassCode(code)) {
        // Only a class with a global object can start a statement, and only
        // with one of its members.
        if (!IsGlobalClass(code)) FailHere(kCompileUnexpectedToken);
        uint16_t next = PeekCode();
        if (next != kOpMemberCall && next != kOpMember) {
            // Moves on first, so the error points at the token after the class.
            Advance();
            FailHere(kCompileUnexpectedToken);
        }
        ParseExpression(Context::kStatement);
        Expect(kOpSemicolon, 6);
        return;
    }
    switch (code) {
    case kOpCallName:
    case kOpName:
    case kOpIndexName:
    case kOpThis:
    case kOpCurWindow:
        ParseExpression(Context::kStatement);
        Expect(kOpSemicolon, 6);
        return;
    case kOpVar:
        // Only a statement starting with Var reaches here; ParseExpression copies the Var and then
        // requires a name or an index name.
        ParseExpression(Context::kStatement, true);
        Expect(kOpSemicolon, 6);
        return;
    case kOpReturn:
        Copy();
        // A bare "return;" has no expression.
        if (Code() != kOpSemicolon) ParseExpression(Context::kStatement);
        Expect(kOpSemicolon, 6);
        return;
    case kOpDelete:
        Copy();
        ParseExpression(Context::kStatement);
        Expect(kOpSemicolon, 6);
        return;
    case kOpModuleEnd:
        // A module end is refused while any block is still open.
        if (!m_openBlocks.empty()) FailAfter(kCompileBlockOpenAtEnd);
        Copy();
        Expect(kOpSemicolon, 6);
        return;
    case kOpBreak:
    case kOpContinue:
    case kOpModuleStart:
        Copy();
        Expect(kOpSemicolon, 6);
        return;
    case kOpFor:
        ParseFor();
        return;
    case kOpWhile:
        ParseWhile();
        return;
    case kOpIf:
        ParseIf();
        return;
    case kOpSwitch:
        ParseSwitch();
        return;
    case kOpFunction:
        ParseFunction();
        return;
    case kOpOpenBrace:
        ParseBlock();
        return;
    // An empty statement is kept as its ";".
    case kOpSemicolon:
        Copy();
        return;
    default:
        FailHere(kCompileUnexpectedToken);
    }
}

// Parses a block's statements and stops in front of its "}" without consuming it; reaching the end
// of the source first is reported after the last token.
void CScriptParser::ParseStatementsUntilClose() {
    for (;;) {
        uint16_t code = Code();
        if (code == kOpCloseBrace) return;
        if (EndsSource(code)) FailAfter(kCompileBlockOpenAtEnd);
        ParseStatement();
    }
}

// Copies a "{" or "}" token and stores the block index in it.
size_t CScriptParser::CopyBrace(uint32_t block) {
    size_t offset = Copy();
    WriteU32(CodeAt(offset) + kFieldBlockIndex, block);
    return offset;
}

// Writes a brace that is not in the source: an 8-byte body holding the jump and the block index,
// with no position.
void CScriptParser::WriteBrace(uint16_t code, uint32_t block, uint32_t jump) {
    size_t offset = Write(code, 8, false, 0);
    WriteU32(CodeAt(offset) + kFieldJump, jump);
    WriteU32(CodeAt(offset) + kFieldBlockIndex, block);
}

// Links a matched pair: the open brace jumps to the close brace's offset and the close brace back
// to the open one, and the block record keeps both offsets.
void CScriptParser::CloseBody(size_t openAt, size_t closeAt, uint32_t block) {
    Block(block).start = static_cast<uint32_t>(openAt);
    Block(block).end = static_cast<uint32_t>(closeAt);
    WriteU32(CodeAt(openAt) + kFieldJump, static_cast<uint32_t>(closeAt));
    WriteU32(CodeAt(closeAt) + kFieldJump, static_cast<uint32_t>(openAt));
}

void CScriptParser::ParseBlock() {
    // A free-standing brace block gets its own plain record, kept open while its statements are
    // parsed so that nested blocks take it as parent.
    uint32_t block = NewBlock(kBlockPlain);
    m_openBlocks.push_back(block);
    size_t open = CopyBrace(block);
    ParseStatementsUntilClose();
    size_t close = CopyBrace(block);
    m_openBlocks.pop_back();
    CloseBody(open, close, block);
}

void CScriptParser::ParseLoopBody(uint32_t block) {
    m_openBlocks.push_back(block);
    if (Code() == kOpOpenBrace) {
        size_t open = CopyBrace(block);
        ParseStatementsUntilClose();
        size_t close = CopyBrace(block);
        CloseBody(open, close, block);
    } else {
        // A one-statement body still gets the "{" and "}" the loop runs by.
        size_t open = Offset();
        WriteBrace(kOpOpenBrace, block, 0);
        ParseStatement();
        size_t close = Offset();
        WriteBrace(kOpCloseBrace, block, 0);
        CloseBody(open, close, block);
    }
    m_openBlocks.pop_back();
}

void CScriptParser::ParseFor() {
    // The For instruction keeps its block index and, once the body is done, a jump to the code
    // just past the body. condition and step hold the code offsets of the first instruction of
    // those expressions and stay 0 when absent; a real offset is never 0 here because the For
    // instruction is written before them.
    size_t forAt = Copy();
    uint32_t block = NewBlock(kBlockFor);
    WriteU32(CodeAt(forAt) + kFieldBlockIndex, block);
    // The "(" is dropped; the initializer may start with Var.
    Drop(kOpOpenParen, 16);
    if (Code() != kOpSemicolon) ParseExpression(Context::kStatement, true);
    Expect(kOpSemicolon, 6);
    if (Code() != kOpSemicolon) {
        Block(block).condition = Offset();
        // kStatement does not check how the expression ends; the Expect below requires the ";".
        ParseExpression(Context::kStatement);
    }
    Expect(kOpSemicolon, 6);
    if (Code() != kOpCloseParen) {
        Block(block).step = Offset();
        ParseExpression(Context::kParenthesis);
    }
    // Written although the loop never executes it: the step expression (a
    // postfix i++ in particular) must end at an instruction that ends an
    // operand list, and "{" does not.
    Expect(kOpCloseParen, 2);
    ParseLoopBody(block);
    WriteU32(CodeAt(forAt) + kFieldJump, Offset());
}

void CScriptParser::ParseWhile() {
    // Built like For with only a condition, which must end at ")".
    size_t whileAt = Copy();
    uint32_t block = NewBlock(kBlockWhile);
    WriteU32(CodeAt(whileAt) + kFieldBlockIndex, block);
    Drop(kOpOpenParen, 16);
    Block(block).condition = Offset();
    ParseExpression(Context::kParenthesis);
    Expect(kOpCloseParen, 2);
    ParseLoopBody(block);
    WriteU32(CodeAt(whileAt) + kFieldJump, Offset());
}

void CScriptParser::ParseIf() {
    // "Else If" chains are followed in this loop rather than by recursion, so
    // that a long chain cannot exhaust the stack. Each Else whose statement is
    // an If jumps behind that If and all of its own Else parts.
    std::vector<size_t> chainedElses;
    for (;;) {
        size_t ifAt = Copy();
        Drop(kOpOpenParen, 16);
        ParseExpression(Context::kParenthesis);
        Expect(kOpCloseParen, 2);
        ParseStatement();
        // Each If jumps to just past its statement, where a following Else starts. For "if (a) s1
        // else if (b) s2 else s3", both Ifs jump to their Else, the second Else jumps past s3, and
        // the first Else, kept in chainedElses, is patched past s3 at the end.
        WriteU32(CodeAt(ifAt) + kFieldJump, Offset());
        bool chained = false;
        while (Code() == kOpElse) {
            size_t elseAt = Copy();
            if (Code() == kOpIf) {
                chainedElses.push_back(elseAt);
                chained = true;
                break;
            }
            ParseStatement();
            WriteU32(CodeAt(elseAt) + kFieldJump, Offset());
        }
        if (!chained) break;
    }
    for (size_t elseAt : chainedElses) WriteU32(CodeAt(elseAt) + kFieldJump, Offset());
}

void CScriptParser::ParseSwitch() {
    // The Switch and each Case form a chain, each jump field pointing to the next Case. The
    // Default label's offset goes into the block's step field; a second Default is refused because
    // step is already non-zero, since a Copy offset here is never 0.
    size_t switchAt = Copy();
    uint32_t block = NewBlock(kBlockSwitch);
    WriteU32(CodeAt(switchAt) + kFieldBlockIndex, block);
    Drop(kOpOpenParen, 16);
    ParseExpression(Context::kParenthesis);
    Expect(kOpCloseParen, 2);
    // The body must be a brace block.
    if (Code() != kOpOpenBrace) FailHere(kCompileUnexpectedToken);
    m_openBlocks.push_back(block);
    size_t open = CopyBrace(block);
    size_t lastLabel = switchAt;
    for (;;) {
        uint16_t code = Code();
        if (code == kOpCloseBrace) break;
        if (EndsSource(code)) FailAfter(kCompileBlockOpenAtEnd);
        if (code == kOpCase) {
            size_t caseAt = Copy();
            WriteU32(CodeAt(lastLabel) + kFieldJump, static_cast<uint32_t>(caseAt));
            lastLabel = caseAt;
            // The label must end at ":", which is dropped and replaced by the ";" written below.
            ParseExpression(Context::kCaseLabel);
            if (Code() != kOpColon) FailHere(kCompileUnexpectedToken);
            Advance();
            Write(kOpSemicolon, 0, false, 0);  // fall-through skips to this statement end
        } else if (code == kOpDefault) {
            if (Block(block).step != 0) FailHere(kCompileUnexpectedToken);
            Block(block).step = static_cast<uint32_t>(Copy());
            Drop(kOpColon, 16);
        } else {
            ParseStatement();
        }
    }
    size_t close = CopyBrace(block);
    m_openBlocks.pop_back();
    CloseBody(open, close, block);
}

void CScriptParser::ParseFunction() {
    // The function token's name reference, module word and position are read before moving on, and
    // a new Function instruction with an 8-byte body is written instead of a copy. The block
    // record uses condition for the name reference and step for the function's code offset; the
    // jump field finally points past the body.
    const uint32_t nameRef = ReadU32(m_cur + kFieldFunctionNameRef);
    const uint32_t moduleWord = ReadU32(m_cur + kFieldFunctionModuleWord);
    const uint32_t position = InstrPosition(m_cur);
    Advance();
    uint32_t block = NewBlock(kBlockFunction);
    size_t functionAt = Write(kOpFunction, 8, true, position);
    WriteU32(CodeAt(functionAt) + kFieldBlockIndex, block);
    Block(block).condition = nameRef;
    Block(block).step = static_cast<uint32_t>(functionAt);
    Block(block).moduleWord = moduleWord;

    if (Code() == kOpOpenParen) {
        if (PeekCode() == kOpCloseParen) {  // "()" is not written
            Advance();
            Advance();
        } else {
            Copy();
            // Parameters are plain names separated by commas, at most kMaxArguments; "(", "," and
            // ")" are copied.
            for (int count = 1;; ++count) {
                if (count > kMaxArguments) FailHere(kCompileTooMany);
                if (Code() != kOpName) FailHere(kCompileUnexpectedToken);
                Copy();
                if (Code() == kOpComma) {
                    Copy();
                    continue;
                }
                if (Code() == kOpCloseParen) {
                    Copy();
                    break;
                }
                FailHere(kCompileUnexpectedToken);
            }
        }
    }
    if (Code() != kOpOpenBrace) FailAfter(kCompileOpenBraceExpected);
    m_openBlocks.push_back(block);
    size_t open = CopyBrace(block);
    ParseStatementsUntilClose();
    size_t close = CopyBrace(block);
    m_openBlocks.pop_back();
    CloseBody(open, close, block);
    WriteU32(CodeAt(functionAt) + kFieldJump, Offset());
}

// Parses one operand, then any run of postfix ++/--, binary operators with their right operands,
// or one conditional whose false branch takes the rest. Returns true only when a conditional was
// parsed, so ParseArguments can refuse another argument after it. In every context but kStatement
// the expression must stop at a token EndsExpression accepts; statement callers check their own
// terminator.
bool CScriptParser::ParseExpression(Context context, bool allowVar) {
    if (allowVar && Code() == kOpVar) {
        Copy();
        if (Code() != kOpName && Code() != kOpIndexName) FailHere(kCompileUnexpectedToken);
    }
    ParseOperand();
    for (;;) {
        const uint16_t code = Code();
        if (code == kOpIncrement || code == kOpDecrement) {
            Copy();
            ParsePostfixTail();
            continue;
        }
        if (code == kOpConditional) {
            // A true branch runs up to its ":" and then skips to the first
            // unmatched ")" or ";": a conditional nested in it, or followed by
            // more arguments or indices, would be skipped wrongly.
            if (context == Context::kTrueBranch || context == Context::kIndex) FailHere(kCompileUnexpectedToken);
            Copy();
            ParseExpression(Context::kTrueBranch);
            if (Code() != kOpColon) FailHere(kCompileUnexpectedToken);
            Copy();
            ParseExpression(context);  // the false branch takes the rest
            return true;
        }
        if (IsBinaryOperator(code)) {
            Copy();
            ParseOperand();
            continue;
        }
        break;
    }
    if (context != Context::kStatement && !EndsExpression(Code())) FailHere(kCompileUnexpectedToken);
    return false;
}

void CScriptParser::ParsePostfixTail() {
    // The evaluator treats a postfix ++/-- as a binary operator whose right
    // operand it drops. ")", "," and ";" supply an omitted operand themselves;
    // in front of "]", ":", "?" and looser operators the compiler supplies
    // one, so that the postfix is reduced first. A "-" starts the dropped
    // operand (i++ - 1). Tighter operators such as "+" or "*" would become the
    // dropped operand's and change the value silently, and a second ++ or --
    // has nothing to change: they are refused.
    const uint16_t next = Code();
    // These tokens already end the operand list, so nothing is added.
    if (next == kOpCloseParen || next == kOpComma || next == kOpSemicolon) return;
    if (next == kOpSubtract) {
        ParseOperand();
        return;
    }
    if (next == kOpCloseBracket || next == kOpColon || next == kOpConditional ||
        (IsBinaryOperator(next) && next < kOpNot)) {
        // In "i++ ? a : b" an omitted operand is written between ++ and "?".
        Write(kOpOmitted, 0, false, 0);
        return;
    }
    if (IsBinaryOperator(next) && next >= kOpIncrement) FailHere(kCompileUnexpectedToken);
}

// Parses one operand together with the member accesses after it. A call name's "(" and an index
// name's "[" are dropped, while the closing ")" or "]" is copied by ParseArguments or
// ParseIndices. Prefix operators recurse for their operand, and the guard counts each level.
void CScriptParser::ParseOperand() {
    CNestingGuard guard(*this);
    const uint16_t code = Code();
    switch (code) {
    case kOpCallName:
        Copy();
        Drop(kOpOpenParen, 16);
        ParseArguments();
        ParseMemberChain();
        return;
    case kOpName:
    case kOpThis:
    case kOpCurWindow:
        Copy();
        ParseMemberChain();
        return;
    case kOpIndexName:
        Copy();
        Drop(kOpOpenBracket, 16);
        ParseIndices();
        ParseMemberChain();
        return;
    case kOpInt:
    case kOpIntHex:
    case kOpDouble:
    case kOpTrue:
    case kOpFalse:
    case kOpOn:
    case kOpOff:
        Copy();
        return;
    case kOpString:
        Copy();
        // A string literal takes members only after an explicit ".", which is copied.
        if (Code() == kOpDot) {
            Copy();
            if (!IsMemberAccess(Code())) FailHere(kCompileUnexpectedToken);
            ParseMemberChain();
        }
        return;
    case kOpOpenParen:
        Copy();
        ParseExpression(Context::kParenthesis);
        Expect(kOpCloseParen, 2);
        ParseMemberChain();
        return;
    case kOpNot:
    case kOpComplement:
    case kOpSubtract:
    case kOpIncrement:
    case kOpDecrement:
        Copy();
        ParseOperand();
        return;
    case kOpNew:
        // New takes a class or a call name and an argument list, but no member chain.
        Copy();
        if (IsClassCode(Code()) || Code() == kOpCallName) {
            Copy();
            Drop(kOpOpenParen, 16);
            ParseArguments();
            return;
        }
        FailHere(kCompileUnexpectedToken);
    default:
        break;
    }
    if (IsClassCode(code)) {
        // A class with a global object takes any member access chain; any
        // other class only a constant (a member without argument list).
        const uint16_t next = PeekCode();
        if (IsGlobalClass(code) && (next == kOpMember || next == kOpMemberCall)) {
            Copy();
            ParseMemberChain();
            return;
        }
        if (!IsGlobalClass(code) && next == kOpMember) {
            Copy();
            Copy();
            return;
        }
    }
    FailHere(kCompileUnexpectedToken);
}

void CScriptParser::ParseMemberChain() {
    // A member call drops its "(" and reads arguments, a member index drops its "[" and reads
    // indices, and a plain member needs nothing more.
    while (IsMemberAccess(Code())) {
        const uint16_t code = Code();
        Copy();
        if (code == kOpMemberCall) {
            Drop(kOpOpenParen, 16);
            ParseArguments();
        } else if (code == kOpMemberIndex) {
            Drop(kOpOpenBracket, 16);
            ParseIndices();
        }
    }
}

void CScriptParser::ParseArguments() {
    // Reads arguments up to and including the copied ")". An argument may be empty, as in f(a,,b)
    // or f(a,), because a "," or ")" skips the expression. Each loop pass is one argument, so a
    // call with 15 commas has 16 and is refused.
    if (Code() == kOpCloseParen) {
        Copy();
        return;
    }
    for (int count = 1;; ++count) {
        if (count > kMaxArguments) FailHere(kCompileTooMany);
        bool conditional = false;
        if (Code() != kOpComma && Code() != kOpCloseParen) conditional = ParseExpression(Context::kArgument);
        if (Code() == kOpComma) {
            // A conditional can only be the last argument.
            if (conditional) FailHere(kCompileUnexpectedToken);
            Copy();
            continue;
        }
        if (Code() == kOpCloseParen) {
            Copy();
            return;
        }
        FailAfter(kCompileCloseParenExpected);
    }
}

void CScriptParser::ParseIndices() {
    // Reads one to kMaxIndices index expressions separated by commas, none of them empty, and
    // copies the closing "]".
    for (int count = 1;; ++count) {
        if (count > kMaxIndices) FailHere(kCompileTooMany);
        ParseExpression(Context::kIndex);
        if (Code() == kOpComma) {
            Copy();
            continue;
        }
        if (Code() == kOpCloseBracket) {
            Copy();
            return;
        }
        FailHere(kCompileUnexpectedToken);
    }
}

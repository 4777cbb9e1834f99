/*
 * Turns each module's source text into tokens in the instruction layout, appended to one shared
 * buffer that the parser reads afterwards. LexModule classifies the byte at the cursor with
 * ClassAt and hands numbers, words, strings and punctuation to their own routines; each of these
 * sets m_cursor behind what it consumed, and the loop resumes there. Keywords, punctuation tokens
 * and members reachable without an object come from the registry index, and names are interned
 * into the program's name table through case-insensitive caches. m_lastCode remembers the previous
 * token so that a "." behind a string constant is kept. Fail stores the module and offset before
 * throwing, which is what the phase-2 error position is taken from.
 */
#include "runtime/compiler/script_lexer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/base/ci_error.h"
#include "runtime/base/name_table.h"
#include "runtime/base/runtime_errors.h"
#include "runtime/compiler/symbol_table.h"

namespace {

// A word (name, number or punctuation run) holds at most this many characters.
constexpr uint32_t kMaxWord = 255;

// Decimal literals without fraction or exponent inside this range become integer tokens;
// 2147483647, for example, becomes a floating constant.
constexpr int32_t kSmallestInteger = -2147483646;
constexpr int32_t kLargestInteger = 2147483646;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// ASCII only: bytes of 0x80 and above are left unchanged. The result serves as the key of the name
// and global-member caches.
std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

}  // namespace

// Answers the offset rather than a pointer, because the resize can move the buffer; callers reach
// the instruction again through m_out.At. bodyBytes must be a multiple of 4 and the total at most
// 252, since the length is kept in one byte. Example: a For token with an 8-byte body and a
// position is 4 + 8 + 4 = 16 bytes.
size_t CInstrWriter::Emit(uint16_t code, size_t bodyBytes, bool withPosition, uint32_t position) {
    size_t length = kInstrHeaderSize + bodyBytes + (withPosition ? 4 : 0);
    size_t offset = m_buffer.size();
    m_buffer.resize(offset + length);  // geometric growth of std::vector
    uint8_t* p = m_buffer.data() + offset;
    // Zero-filling leaves every body field a caller does not write at 0, and supplies a string's
    // NUL and padding.
    std::memset(p, 0, length);
    p[0] = static_cast<uint8_t>(code & 0xFF);
    p[1] = static_cast<uint8_t>(code >> 8);
    p[2] = static_cast<uint8_t>(length);
    p[3] = withPosition ? kInstrHasPosition : 0;
    if (withPosition) WriteU32(p + length - 4, position);
    return offset;
}

CScriptLexer::CScriptLexer(const CRegistryIndex& index, CCompiledProgram& program, std::vector<uint8_t>& tokens)
    : m_index(index), m_program(program), m_out(tokens) {}

// Bytes past the length and a zero byte both end the text. 0xA0 counts as blank, which is checked
// before the rule that makes every other byte of 0x80 and above a letter.
CScriptLexer::CharClass CScriptLexer::ClassAt(uint32_t offset) const {
    if (offset >= m_length) return kEnd;
    unsigned char c = static_cast<unsigned char>(m_text[offset]);
    if (c == 0) return kEnd;
    if (c == 9 || c == 32 || c == 0xA0) return kBlank;
    if (c < 32) return m_controlEndsText ? kEnd : kLineEnd;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80) return kLetter;
    if (c >= '0' && c <= '9') return kDigit;
    return kPunct;
}

// Sets the module and offset that the phase-2 position rules read, so the error points at this
// byte rather than at the token start LexModule recorded.
void CScriptLexer::Fail(int32_t code, uint32_t offset) {
    m_program.currentModule = static_cast<int32_t>(m_module);
    m_program.cursorOffset = offset;
    m_program.ThrowScriptError(code, static_cast<uint32_t>(CIError::kNoDetail));
}

size_t CScriptLexer::EmitSimple(uint16_t code, uint32_t offset) {
    m_lastCode = code;
    return m_out.Emit(code, 0, true, Position(offset));
}

// A run stops after 255 characters; the rest of a longer run starts the next token. Letter runs
// take digits too, so "a1" is one word, while a digit run takes no letters.
uint32_t CScriptLexer::ReadRun(uint32_t offset, CharClass cls) const {
    uint32_t end = offset;
    while (end - offset < kMaxWord) {
        CharClass c = ClassAt(end);
        if (c == cls || (cls == kLetter && c == kDigit)) {
            ++end;
        } else {
            break;
        }
    }
    return end;
}

// Only a lookahead: it skips blanks, line ends and comments to find the character that follows a
// name, and moves no cursor. An unterminated block comment returns its "/", so the main loop
// reaches it and SkipBlockComment reports it.
uint32_t CScriptLexer::SkipSpace(uint32_t offset) const {
    for (;;) {
        CharClass c = ClassAt(offset);
        if (c == kBlank || c == kLineEnd) {
            ++offset;
        } else if (c == kPunct && m_text[offset] == '/' && ClassAt(offset + 1) == kPunct && m_text[offset + 1] == '/') {
            while (ClassAt(offset) != kEnd && ClassAt(offset) != kLineEnd) ++offset;
        } else if (c == kPunct && m_text[offset] == '/' && ClassAt(offset + 1) == kPunct && m_text[offset + 1] == '*') {
            uint32_t p = offset + 2;
            while (ClassAt(p) != kEnd && !(m_text[p] == '*' && ClassAt(p + 1) != kEnd && m_text[p + 1] == '/')) ++p;
            if (ClassAt(p) == kEnd) return offset;  // unterminated: the token pass reports it
            offset = p + 2;
        } else {
            return offset;
        }
    }
}

uint32_t CScriptLexer::SkipBlockComment(uint32_t start) {
    uint32_t p = start + 2;
    for (;;) {
        if (ClassAt(p) == kEnd) Fail(kCompileUnexpectedToken, start);
        if (m_text[p] == '*' && ClassAt(p + 1) != kEnd && m_text[p + 1] == '/') return p + 2;
        ++p;
    }
}

// The cache is keyed by the upper-cased word, so "Abc" and "ABC" get one reference, interned with
// the spelling seen first. A negative reference from the table fails as out of memory.
uint32_t CScriptLexer::InternName(uint32_t start, uint32_t end) {
    std::string word(m_text + start, end - start);
    std::string key = UpperCase(word);
    auto it = m_nameRefs.find(key);
    if (it != m_nameRefs.end()) return it->second;
    int32_t ref = m_program.names->Intern(word.c_str());
    if (ref < 0) Fail(kCompileOutOfMemory, start);
    m_nameRefs.emplace(std::move(key), static_cast<uint32_t>(ref));
    return static_cast<uint32_t>(ref);
}

// Misses are cached as 0 as well, so each distinct word is looked up in the index only once per
// lexer.
uint32_t CScriptLexer::FindGlobalCode(const std::string& word) {
    std::string key = UpperCase(word);
    auto it = m_globalCodes.find(key);
    if (it != m_globalCodes.end()) return it->second;
    const CMemberRecord* record = m_index.FindGlobalMember(word.c_str());
    uint32_t code = record ? record->globalCode : 0;
    m_globalCodes.emplace(std::move(key), code);
    return code;
}

void CScriptLexer::LexModule(uint32_t number) {
    const CScriptModule& module = m_program.modules[number];
    m_module = number;
    m_text = module.text ? module.text : "";
    // A module without text lexes as empty: the first ClassAt answers kEnd and only the boundary
    // (and the wrap instructions) are written.
    m_length = module.text ? module.length : 0;
    m_controlEndsText = (module.flags & kModuleControlEndsText) != 0;
    m_program.currentModule = static_cast<int32_t>(number);
    m_lastCode = 0;
    // Position words address 24 bits of a module's text: a longer module is
    // refused at its first byte they cannot address, not reported at wrong lines.
    if (m_length > kMaxModuleLength) Fail(kCompileOutOfMemory, kMaxModuleLength);
    const bool wrap = (module.flags & kModuleWrap) != 0;

    // Wrapped modules open with [98 word][";"] and close with [99][";"] at the end offset, as the
    // module shape requires.
    if (wrap) {
        size_t at = m_out.Emit(kOpModuleStart, 4, true, Position(0));
        WriteU32(m_out.At(at) + kFieldValue, module.word);
        EmitSimple(kOpSemicolon, 0);
    }
    uint32_t offset = 0;
    for (;;) {
        while (ClassAt(offset) == kBlank || ClassAt(offset) == kLineEnd) ++offset;
        // Recorded before each token so that an error a routine raises without its own offset
        // points at the token's start.
        m_cursor = offset;
        m_program.cursorOffset = offset;
        switch (ClassAt(offset)) {
        case kEnd:
            if (wrap) {
                EmitSimple(kOpModuleEnd, offset);
                EmitSimple(kOpSemicolon, offset);
            }
            // Written without a position; it separates modules in the token buffer.
            m_out.Emit(kTokModuleBoundary, 0, false, 0);
            return;
        case kDigit:
            LexNumber(offset);
            break;
        case kLetter:
            LexWord(offset);
            break;
        default:
            if (m_text[offset] == '"' || m_text[offset] == '\'') {
                LexString(offset);
            } else {
                LexPunctuation(offset);
            }
            break;
        }
        offset = m_cursor;
    }
}

void CScriptLexer::LexNumber(uint32_t start) {
    auto at = [this](uint32_t i) -> char { return ClassAt(i) == kEnd ? '\0' : m_text[i]; };
    char prefix = at(start + 1);
    // Only a literal starting with "0b" or "0x" (either case) takes this path; "0" followed by
    // anything else is decimal.
    if (at(start) == '0' && (prefix == 'b' || prefix == 'B' || prefix == 'x' || prefix == 'X')) {
        // Digits accumulate in 32 bits; a step whose result is smaller than
        // the value before it ends the number, and that digit starts the next token.
        const uint32_t base = (prefix == 'b' || prefix == 'B') ? 2 : 16;
        uint32_t value = 0;
        uint32_t p = start + 2;
        while (p - start < kMaxWord) {
            int d = HexDigit(at(p));
            if (d < 0 || static_cast<uint32_t>(d) >= base) break;
            uint32_t next = value * base + static_cast<uint32_t>(d);
            // Example: in 0x100000000 the value is 0x10000000 after eight digits, and the ninth
            // digit gives 0x100000000, which wraps to 0; the number ends there and that "0"
            // becomes a token of its own. A base-2 literal also ends at its first digit from 2 to
            // 9.
            if (next < value) break;
            value = next;
            ++p;
        }
        m_lastCode = kOpIntHex;
        size_t off = m_out.Emit(kOpIntHex, 4, true, Position(start));
        // Stored as raw 32 bits, so 0xFFFFFFFF is read back as the i32 -1.
        WriteU32(m_out.At(off) + kFieldValue, value);
        m_cursor = p;
        return;
    }

    // digits [. digits] [(E|e|D|d) [+|-] digits]; an exponent letter without
    // digits after it is not part of the number.
    uint32_t p = start;
    bool fraction = false;
    bool exponent = false;
    while (IsDigitChar(at(p)) && p - start < kMaxWord) ++p;
    if (at(p) == '.' && p - start < kMaxWord) {
        fraction = true;
        ++p;
        while (IsDigitChar(at(p)) && p - start < kMaxWord) ++p;
    }
    char e = at(p);
    if ((e == 'e' || e == 'E' || e == 'd' || e == 'D') && p - start < kMaxWord) {
        uint32_t q = p + 1;
        // The sign is taken only together with the digits that follow it, so in "2e+x" the number
        // is just "2".
        if (at(q) == '+' || at(q) == '-') ++q;
        if (IsDigitChar(at(q))) {
            exponent = true;
            p = q;
            while (IsDigitChar(at(p)) && p - start < kMaxWord) ++p;
        }
    }
    std::string literal(m_text + start, p - start);
    for (char& c : literal)
        if (c == 'd' || c == 'D') c = 'e';
    double value = 0.0;
    auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large for a double, or so small that it rounds to 0.
        size_t ePos = literal.find_first_of("eE");
        // A "-" after the exponent letter marks an underflow, giving 0; every other out-of-range
        // literal, such as 1e400, becomes infinity.
        bool tiny = ePos != std::string::npos && literal.find('-', ePos) != std::string::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    m_cursor = p;
    // Example: "42" becomes an integer token, while "3.0" and "1e2" become floating constants
    // because of their fraction or exponent.
    if (!fraction && !exponent && value >= kSmallestInteger && value <= kLargestInteger && value == std::floor(value)) {
        m_lastCode = kOpInt;
        size_t off = m_out.Emit(kOpInt, 4, true, Position(start));
        WriteU32(m_out.At(off) + kFieldValue, static_cast<uint32_t>(static_cast<int32_t>(value)));
    } else {
        m_lastCode = kOpDouble;
        size_t off = m_out.Emit(kOpDouble, 8, true, Position(start));
        WriteF64(m_out.At(off) + kFieldValue, value);
    }
}

void CScriptLexer::EmitName(uint32_t start, uint32_t end) {
    // The kind comes from the next character behind spaces and comments: "(" makes a call name,
    // "[" an indexed name, anything else a plain name. The 12-byte body keeps the name reference
    // at +12 and leaves +4 and +8 at 0.
    uint32_t next = SkipSpace(end);
    uint16_t code = kOpName;
    if (ClassAt(next) == kPunct && m_text[next] == '[') code = kOpIndexName;
    if (ClassAt(next) == kPunct && m_text[next] == '(') code = kOpCallName;
    uint32_t ref = InternName(start, end);
    m_lastCode = code;
    size_t off = m_out.Emit(code, 12, true, Position(start));
    WriteU32(m_out.At(off) + kFieldNameRef, ref);
}

void CScriptLexer::EmitMemberAccess(uint32_t nameStart, uint32_t nameEnd) {
    uint32_t next = SkipSpace(nameEnd);
    uint16_t code = kOpMember;
    if (ClassAt(next) == kPunct && m_text[next] == '[') code = kOpMemberIndex;
    if (ClassAt(next) == kPunct && m_text[next] == '(') code = kOpMemberCall;
    uint32_t ref = InternName(nameStart, nameEnd);
    m_lastCode = code;
    size_t off = m_out.Emit(code, 12, true, Position(nameStart));
    WriteU32(m_out.At(off) + kFieldNameRef, ref);
}

void CScriptLexer::LexWord(uint32_t start) {
    uint32_t end = ReadRun(start, kLetter);
    m_cursor = end;
    std::string word(m_text + start, end - start);
    const CMemberRecord* keyword = m_index.FindKeyword(word.c_str());
    if (keyword) {
        // The keyword record's memberId is the token's operation code.
        uint16_t code = keyword->memberId;
        switch (code) {
        case kOpFor:
        case kOpWhile:
        case kOpSwitch:
            m_lastCode = code;
            // An 8-byte body holds zeroed room for the jump and the block index; If, Else, Case
            // and Default get 4 bytes, for the jump only.
            m_out.Emit(code, 8, true, Position(start));
            return;
        case kOpIf:
        case kOpElse:
        case kOpCase:
        case kOpDefault:
            m_lastCode = code;
            m_out.Emit(code, 4, true, Position(start));
            return;
        case kOpFunction: {
            uint32_t nameStart = SkipSpace(end);
            if (ClassAt(nameStart) != kLetter) Fail(kCompileFunctionWithoutName, nameStart);
            uint32_t nameEnd = ReadRun(nameStart, kLetter);
            std::string name(m_text + nameStart, nameEnd - nameStart);
            // The next word must be a letter run and not a keyword, else the error points at where
            // a name was expected. The cursor then moves behind the name, so the name is not lexed
            // again as a token of its own.
            if (m_index.FindKeyword(name.c_str())) Fail(kCompileFunctionWithoutName, nameStart);
            uint32_t ref = InternName(nameStart, nameEnd);
            m_lastCode = code;
            size_t off = m_out.Emit(kOpFunction, 16, true, Position(start));
            WriteU32(m_out.At(off) + kFieldFunctionModuleWord, m_program.modules[m_module].word);
            WriteU32(m_out.At(off) + kFieldFunctionNameRef, ref);
            m_cursor = nameEnd;
            return;
        }
        default:
            EmitSimple(code, start);  // other keywords, TRUE/FALSE/ON/OFF, class names
            return;
        }
    }
    uint32_t globalCode = FindGlobalCode(word);
    if (globalCode != 0) {
        // A member reachable without an object: its class (or the current
        // window) followed by the member access.
        EmitSimple(static_cast<uint16_t>(globalCode), start);
        EmitMemberAccess(start, end);
        return;
    }
    EmitName(start, end);
}

void CScriptLexer::LexString(uint32_t start) {
    const char quote = m_text[start];
    uint32_t p = start + 1;
    uint32_t textEnd;
    for (;;) {
        CharClass c = ClassAt(p);
        // There are no escapes: the text runs to the next quote of the same kind, and a line end
        // or the end of the text closes it without error.
        if (c == kEnd || c == kLineEnd) {  // no closing quote: the text ends here
            textEnd = p;
            break;
        }
        if (m_text[p] == quote) {
            textEnd = p;
            ++p;
            break;
        }
        ++p;
    }
    m_cursor = p;
    uint32_t length = textEnd - (start + 1);
    m_lastCode = kOpString;
    if (length <= static_cast<uint32_t>(kMaxInlineText)) {
        // The NUL and padding round the body up to a multiple of 4. Example: a 5-byte text gives
        // (5 + 1 + 3) & ~3 = 8 body bytes, a 20-byte instruction; 243 bytes, the inline maximum,
        // give 252.
        size_t body = (length + 1 + 3) & ~static_cast<size_t>(3);
        size_t off = m_out.Emit(kOpString, body, true, Position(start));
        std::memcpy(m_out.At(off) + kFieldText, m_text + start + 1, length);
    } else {
        // Too long for one instruction: the text goes to the program's pool.
        uint32_t index = static_cast<uint32_t>(m_program.longTexts.size());
        m_program.longTexts.emplace_back(m_text + start + 1, length);
        size_t off = m_out.Emit(kOpString, 4, true, Position(start));
        // Pooled form: a 12-byte instruction whose 4-byte body is the index into longTexts.
        m_out.At(off)[3] |= kInstrPooledText;
        WriteU32(m_out.At(off) + kFieldValue, index);
    }
}

void CScriptLexer::LexMemberAfterDot(uint32_t dotOffset) {
    uint32_t nameStart = SkipSpace(dotOffset + 1);
    // The name must begin with a letter, so ".5" is an error here rather than a number.
    if (ClassAt(nameStart) != kLetter) Fail(kCompileUnexpectedToken, dotOffset);
    // m_lastCode still holds the previous token here; after any other operand the "." itself
    // leaves no token, so "x.y" becomes [76 x][79 y].
    if (m_lastCode == kOpString) EmitSimple(kOpDot, dotOffset);
    uint32_t nameEnd = ReadRun(nameStart, kLetter);
    EmitMemberAccess(nameStart, nameEnd);
    m_cursor = nameEnd;
}

void CScriptLexer::LexPunctuation(uint32_t start) {
    uint32_t runEnd = ReadRun(start, kPunct);
    uint32_t runLength = runEnd - start;
    const CMemberRecord* token = nullptr;
    // The longest prefix known to the index wins: a run of five characters tries its first three,
    // then two, then one, and the remaining characters are lexed on the next pass of LexModule's
    // loop.
    uint32_t length = runLength < 3 ? runLength : 3;  // the longest token has 3 characters
    for (; length > 0; --length) {
        std::string prefix(m_text + start, length);
        token = m_index.FindKeyword(prefix.c_str());
        if (token) break;
    }
    if (!token) Fail(kCompileUnexpectedToken, start);
    m_cursor = start + length;
    uint16_t code = token->memberId;
    switch (code) {
    case kOpLineComment: {
        uint32_t p = m_cursor;
        while (ClassAt(p) != kEnd && ClassAt(p) != kLineEnd) ++p;
        // The line end is left for LexModule to skip.
        m_cursor = p;
        return;
    }
    case kOpBlockCommentOpen:
        m_cursor = SkipBlockComment(start);
        return;
    case kOpBlockCommentClose:
        Fail(kCompileUnexpectedToken, start);
    case kOpDot:
        LexMemberAfterDot(start);
        return;
    case kOpOpenBrace:
    case kOpCloseBrace:
        m_lastCode = code;
        // An 8-byte body holds zeroed room for the jump and the block index.
        m_out.Emit(code, 8, true, Position(start));
        return;
    default:
        EmitSimple(code, start);
        return;
    }
}

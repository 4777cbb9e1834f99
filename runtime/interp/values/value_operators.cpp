// Operators of the script language on CValue.
#include "runtime/base/runtime_errors.h"
#include "runtime/interp/values/script_value.h"

#include "runtime/base/number_text.h"
#include "runtime/interp/values/script_object.h"
#include "runtime/interp/values/value_numbers.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// 32-bit wrapping arithmetic without signed overflow.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
// Unsigned arithmetic wraps modulo 2^32, and the cast back gives the two's-complement value, so
// WrapAdd(INT32_MAX, 1) is INT32_MIN.
int32_t WrapAdd(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// Shift counts are masked to 0..31, so a shift by 33 shifts by 1 and a negative count never
// reaches an undefined shift.
int32_t ShiftLeft(int32_t a, int32_t by) { return Wrap(static_cast<uint32_t>(a) << (by & 31)); }
int32_t ShiftRight(int32_t a, int32_t by) { return a >> (by & 31); }  // arithmetic

// Turns a three-way result (negative, zero or positive) into the 0 or 1 that the comparison op
// asks for; any other op gives 0.
int32_t Compare(int cmp, CValueOp op) {
    switch (op) {
    case CValueOp::Equal: return cmp == 0;
    case CValueOp::NotEqual: return cmp != 0;
    case CValueOp::Less: return cmp < 0;
    case CValueOp::Greater: return cmp > 0;
    case CValueOp::LessEqual: return cmp <= 0;
    case CValueOp::GreaterEqual: return cmp >= 0;
    default: return 0;
    }
}

// Relies on the six comparison ops lying together in CValueOp, from Equal to GreaterEqual.
bool IsComparison(CValueOp op) {
    return op >= CValueOp::Equal && op <= CValueOp::GreaterEqual;
}

}  // namespace

// Two integers need no unification. ShiftRight is taken before unification because its right
// operand is read as an integer as it is. Otherwise both operands are unified and the left's tag
// picks the operator family; a tag with no family raises kErrorUnconvertibleValue.
void CValue::ApplyOther(CValueOp op, CValue& right) {
    if (m_tag == kInt && right.m_tag == kInt && op != CValueOp::ShiftRight) {
        IntOp(op, right);  // the common case: nothing to unify
        return;
    }
    if (op == CValueOp::ShiftRight) {
        ShiftRightOp(right);  // the right operand is read as it is, not unified
        return;
    }
    UnifyOperands(right);
    switch (m_tag) {
    case kInt:
        if (right.m_tag == kObject) {
            ObjectOp(op, right);  // a non-zero integer against an object
            return;
        }
        IntOp(op, right);
        return;
    case kDouble: DoubleOp(op, right); return;
    case kText: TextOp(op, right); return;
    case kObject: ObjectOp(op, right); return;
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::IntOp(CValueOp op, const CValue& right) {
    int32_t a = m_payload.i, b = right.m_payload.i;
    int32_t r = 0;
    switch (op) {
    case CValueOp::Add: r = WrapAdd(a, b); break;
    case CValueOp::Sub: r = WrapSub(a, b); break;
    case CValueOp::Mul: r = WrapMul(a, b); break;
    case CValueOp::Div:
        if (b == 0)
            Raise(kErrorDivisionByZero);
        r = (b == -1) ? WrapSub(0, a) : a / b;  // INT_MIN / -1 wraps to INT_MIN
        break;
    case CValueOp::Mod:
        if (b == 0)
            Raise(kErrorDivisionByZero);
        // The remainder by -1 is always 0, and computing INT32_MIN % -1 would overflow, so it is
        // not computed.
        r = (b == -1) ? 0 : a % b;
        break;
    case CValueOp::ShiftLeft: r = ShiftLeft(a, b); break;
    case CValueOp::BitAnd: r = a & b; break;
    case CValueOp::BitOr: r = a | b; break;
    case CValueOp::BitXor: r = a ^ b; break;
    case CValueOp::LogicalAnd: r = a != 0 && b != 0; break;
    case CValueOp::LogicalOr: r = a != 0 || b != 0; break;
    // Every op not listed is treated as a comparison; a non-comparison op that gets here yields 0
    // through Compare.
    default: r = Compare(a < b ? -1 : (a > b ? 1 : 0), op); break;
    }
    SetInt(r);
}

// Arithmetic stays in doubles. The bitwise and logical ops truncate both sides with TruncateToInt
// and give an integer (5.9 & 3.2 is 5 & 3, which is 1), and the comparisons give an integer 0 or
// 1.
void CValue::DoubleOp(CValueOp op, const CValue& right) {
    double a = m_payload.d, b = right.m_payload.d;
    switch (op) {
    case CValueOp::Add: SetDouble(a + b); return;
    case CValueOp::Sub: SetDouble(a - b); return;
    case CValueOp::Mul: SetDouble(a * b); return;
    case CValueOp::Div:
        // Only a zero divisor raises, and -0.0 counts as zero because it compares equal to 0.0; a
        // tiny non-zero divisor can still give infinity.
        if (b == 0.0)
            Raise(kErrorDivisionByZero);
        SetDouble(a / b);
        return;
    case CValueOp::Mod:
        if (b == 0.0)
            Raise(kErrorDivisionByZero);
        // fmod keeps the sign of the dividend: fmod(-7, 3) is -1.
        SetDouble(std::fmod(a, b));
        return;
    default: break;
    }
    int32_t ia = tw::TruncateToInt(a), ib = tw::TruncateToInt(b);
    switch (op) {
    case CValueOp::ShiftLeft: SetInt(ShiftLeft(ia, ib)); return;
    case CValueOp::BitAnd: SetInt(ia & ib); return;
    case CValueOp::BitOr: SetInt(ia | ib); return;
    case CValueOp::BitXor: SetInt(ia ^ ib); return;
    case CValueOp::LogicalAnd: SetInt(ia != 0 && ib != 0); return;
    case CValueOp::LogicalOr: SetInt(ia != 0 || ib != 0); return;
    default: break;
    }
    // IEEE comparison: NaN is unequal to everything and neither less nor greater.
    int32_t r = 0;
    switch (op) {
    case CValueOp::Equal: r = a == b; break;
    case CValueOp::NotEqual: r = a != b; break;
    case CValueOp::Less: r = a < b; break;
    case CValueOp::Greater: r = a > b; break;
    case CValueOp::LessEqual: r = a <= b; break;
    case CValueOp::GreaterEqual: r = a >= b; break;
    default: break;
    }
    SetInt(r);
}

// For a text left, + appends the right's text, - removes its occurrences, and the six comparisons
// give 0 or 1 through CompareTextWith; any other op raises kErrorTextOperand.
void CValue::TextOp(CValueOp op, const CValue& right) {
    switch (op) {
    case CValueOp::Add:
        if (right.m_tag == kText && right.m_payload.text != nullptr) {
            const std::string_view text = right.TextView();  // a counted block's length, not measured again
            Concatenate(text.data(), text.size());
        } else {
            Concatenate(right.GetString());
        }
        return;
    case CValueOp::Sub: SubtractText(right.GetString()); return;
    default: break;
    }
    if (!IsComparison(op))
        Raise(kErrorTextOperand);
    SetInt(Compare(CompareTextWith(right), op));
}

namespace {

// The text a text or number operand gives "+" and the comparisons with a
// text (what ConvertToString would make of a number), in buffer when it is
// a number. Room for any integer or double.
constexpr std::size_t kNumberTextSize = 48;
// A number is formatted into the caller's buffer, so the pointer returned is valid only while that
// buffer lives.
const char* TextOfOperand(const CValue& value, char (&buffer)[kNumberTextSize]) {
    switch (value.GetTag()) {
    case CValue::kInt: tw::FormatInt(buffer, kNumberTextSize, value.GetInt()); return buffer;
    case CValue::kDouble: tw::FormatDouble(buffer, kNumberTextSize, value.GetDouble()); return buffer;
    default: return value.GetString();
    }
}

}  // namespace

// Integers and non-null texts are passed with an explicit length, so Concatenate does not measure
// them with strlen; doubles and every other value go through TextOfOperand and strlen.
void CValue::AppendTextOf(const CValue& right) {
    char buffer[kNumberTextSize];
    if (right.GetTag() == kInt) {
        // The integer's text comes with its length.
        Concatenate(buffer, static_cast<std::size_t>(tw::FormatInt(buffer, kNumberTextSize, right.GetInt())));
        return;
    }
    if (right.GetTag() == kText && right.GetText() != nullptr) {
        // A text comes with its length too (a counted block keeps it).
        const std::string_view text = right.TextView();
        Concatenate(text.data(), text.size());
        return;
    }
    Concatenate(TextOfOperand(right, buffer));
}

// A null text on the left compares as the empty text, so it sorts before every non-empty text.
int CValue::CompareTextWith(const CValue& right) const {
    char buffer[kNumberTextSize];
    // strcmp compares the bytes as unsigned char.
    return std::strcmp(m_payload.text ? m_payload.text : "", TextOfOperand(right, buffer));
}

// Only Equal and NotEqual apply to objects. The result counts as "same" only when both sides are
// objects holding the same pointer.
void CValue::ObjectOp(CValueOp op, const CValue& right) {
    if (op != CValueOp::Equal && op != CValueOp::NotEqual)
        Raise(kErrorObjectKind);
    // After unification both sides are references, or one side is a non-zero
    // integer, which equals no reference.
    bool same = m_tag == kObject && right.m_tag == kObject && m_payload.object == right.m_payload.object;
    SetInt(op == CValueOp::Equal ? same : !same);  // releases the left's reference
}

void CValue::ShiftRightOp(const CValue& right) {
    switch (m_tag) {
    case kInt: SetInt(ShiftRight(m_payload.i, right.GetInt())); return;
    // A double on the left is truncated first, so 7.9 >> 1 gives 3, and the result is an integer
    // in both cases.
    case kDouble: SetInt(ShiftRight(tw::TruncateToInt(m_payload.d), right.GetInt())); return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::Concatenate(const char* right) {
    Concatenate(right, std::strlen(right));
}

// Appends in place only when the block is growable, not borrowed, held by this value alone
// (holders == 1) and has room for the result plus its terminator; otherwise both parts are copied
// into a new block.
void CValue::Concatenate(const char* right, std::size_t rightLength) {
    if (rightLength == 0)
        return;
    const bool growable = (m_flags & kGrowable) && !(m_flags & kBorrowed) && m_payload.text != nullptr;
    const char* left = m_payload.text;
    std::size_t leftLength = growable ? Header()->length : (left ? std::strlen(left) : 0);
    std::size_t needed = leftLength + rightLength + 1;
    if (growable && needed <= Header()->capacity && Header()->holders == 1) {
        // In place; the right text may be this very text (s += s).
        std::memmove(m_payload.text + leftLength, right, rightLength);
        m_payload.text[leftLength + rightLength] = 0;
        Header()->length = leftLength + rightLength;
        return;
    }
    // A fresh block with room to grow: the right text may lie inside the
    // left one, which stays until both are copied.
    std::size_t capacity = needed < 32 ? 32 : needed + needed / 2;
    // The capacity is at least 32 and otherwise one and a half times the need: joining 20 bytes
    // and 30 bytes needs 51 and reserves 76, so later appends can happen in place.
    char* joined = NewGrowableText(left, leftLength, capacity);
    std::memcpy(joined + leftLength, right, rightLength + 1);
    Header(joined)->length = leftLength + rightLength;
    // The old content is dropped only after both copies are made, because right may point into it.
    DropContent();
    TakeGrowableText(joined);
}

// Prepends only to text this value owns. An unshared block with at least n spare bytes in front of
// its header grows backward, so the old text is not copied.
void CValue::PrependText(const char* text) {
    const std::size_t n = std::strlen(text);
    if (n == 0 || !HoldsOwnedText())
        return;
    const std::size_t length = TextLength();
    if (HoldsUnsharedText() && Header()->front >= n) {
        GrowableHeader* header = Header();
        const char* block = m_payload.text - kGrowableHeader - header->front;
        const uintptr_t at = reinterpret_cast<uintptr_t>(text);
        // Not when the text lies in this block: writing the front would
        // overwrite it.
        if (at < reinterpret_cast<uintptr_t>(block) ||
            at >= reinterpret_cast<uintptr_t>(m_payload.text + header->capacity)) {
            // The header sits just before the text, so it is copied out, adjusted and written
            // again n bytes earlier. Capacity counts from the start of the text, so it grows by n
            // while the end of the block stays put.
            GrowableHeader moved = *header;
            moved.front -= n;
            moved.length += n;
            moved.capacity += n;
            m_payload.text -= n;
            std::memcpy(m_payload.text, text, n);
            std::memcpy(Header(), &moved, sizeof moved);
            return;
        }
    }
    const std::size_t total = length + n;
    // The new block reserves total spare bytes before its header (front = total), so later
    // prepends can take the in-place path; its capacity of total + 1 leaves no room at the back.
    char* block = AllocText(total + kGrowableHeader + total + 1);
    char* joined = block + total + kGrowableHeader;
    GrowableHeader* header = Header(joined);
    header->length = total;
    header->capacity = total + 1;
    header->holders = 1;
    header->front = total;
    std::memcpy(joined, text, n);
    std::memcpy(joined + n, m_payload.text, length + 1);
    DropContent();
    TakeGrowableText(joined);
}

// Moves owned text without copying it: the block pointer and the growable flag pass to this value,
// and the source is left as integer 0 and no longer points at the block. Text the source does not
// own goes through Assign instead.
void CValue::TakeTextFrom(CValue& source) {
    if (&source == this)
        return;
    if (!source.HoldsOwnedText()) {
        Assign(source);
        return;
    }
    if (source.m_owner != nullptr)
        m_owner = source.m_owner;
    DropContent();
    m_tag = kText;
    m_flags = (m_flags & ~(kBorrowed | kGrowable)) | (source.m_flags & kGrowable);
    m_payload.text = source.m_payload.text;
    source.m_flags &= ~kGrowable;
    source.m_tag = kInt;
    source.m_payload.reference = 0;
}

// For an object, the object's referrer entry for source is moved to this value by ReplaceReferrer,
// and the source becomes integer 0; any other value goes through TakeTextFrom. The owner comes
// from the source, or else from the object's m_interpretor when this value has none.
void CValue::TakeValueFrom(CValue& source) {
    CIBaseClassImpl* object = source.m_tag == kObject ? source.m_payload.object : nullptr;
    if (object == nullptr || &source == this) {
        TakeTextFrom(source);
        return;
    }
    if (source.m_owner != nullptr)
        m_owner = source.m_owner;
    else if (m_owner == nullptr)
        m_owner = object->m_interpretor;
    DropContent();
    object->ReplaceReferrer(&source, this);
    m_tag = kObject;
    m_payload.object = object;
    source.m_tag = kInt;
    source.m_payload.reference = 0;
}

std::size_t CValue::TextLength() const {
    if (m_tag != kText || m_payload.text == nullptr)
        return 0;
    // An owned growable block keeps its length in the header; borrowed or plain text is measured
    // with strlen.
    return (m_flags & kGrowable) && !(m_flags & kBorrowed) ? Header()->length : std::strlen(m_payload.text);
}

std::string_view CValue::TextView() const {
    if (m_tag != kText || m_payload.text == nullptr)
        return std::string_view();
    return std::string_view(m_payload.text, TextLength());
}

void CValue::SetTextOfLength(const char* text, std::size_t length) {
    // The capacity is exactly length + 1, so there is no spare room until a later Concatenate
    // grows the text.
    char* copy = NewGrowableText(text, length, length + 1);
    DropContent();
    TakeGrowableText(copy);
}

// Does nothing when the value holds no owned text or length is not shorter than the text. A shared
// block is left whole and this value gets its own copy of the first length bytes; an unshared
// block is cut in place by writing a terminator.
void CValue::TruncateText(std::size_t length) {
    if (!HoldsOwnedText() || length >= TextLength())
        return;
    if (SharesText()) {
        // The other holders keep the whole text.
        char* cut = NewGrowableText(m_payload.text, length, length + 1);
        DropContent();
        TakeGrowableText(cut);
        return;
    }
    m_payload.text[length] = 0;
    if (m_flags & kGrowable)
        Header()->length = length;
}

// Removes each non-overlapping occurrence of right, scanning from left to right: "banana" minus
// "an" gives "ba".
void CValue::SubtractText(const char* right) {
    const char* left = m_payload.text;
    std::size_t rightLength = std::strlen(right);
    // Removing the empty text removes nothing (and must not loop on it).
    if (left == nullptr || rightLength == 0)
        return;
    // The result never grows, so the left's length plus the terminator is enough.
    char* result = AllocText(std::strlen(left) + 1);
    char* out = result;
    const char* p = left;
    for (const char* match = std::strstr(p, right); match; match = std::strstr(p, right)) {
        std::memcpy(out, p, match - p);
        out += match - p;
        p = match + rightLength;
    }
    std::strcpy(out, p);
    DropContent();
    TakeOwnedText(result);
}

// ---- unary operators ----

void CValue::Negate() {
    switch (m_tag) {
    // Negating INT32_MIN wraps back to INT32_MIN.
    case kInt: m_payload.i = WrapSub(0, m_payload.i); return;
    case kDouble: m_payload.d = -m_payload.d; return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    case kNone: case kMemberRef: case kIndexedNameRef: case kMemberArrayRef: case kArrayCellRef: return;
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::LogicalNot() {
    switch (m_tag) {
    case kInt: m_payload.i = m_payload.i == 0; return;
    // A double becomes the integer 0 or 1 here, while LogicalNotKeepKind keeps it a double.
    case kDouble: SetInt(m_payload.d == 0.0); return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    case kNone: case kMemberRef: case kIndexedNameRef: case kMemberArrayRef: case kArrayCellRef: return;
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::LogicalNotKeepKind() {
    switch (m_tag) {
    case kInt: m_payload.i = m_payload.i == 0; return;
    case kDouble: m_payload.d = m_payload.d == 0.0 ? 1.0 : 0.0; return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::BitwiseNot() {
    switch (m_tag) {
    case kInt: m_payload.i = ~m_payload.i; return;
    // The double is truncated first: 2.7 becomes 2, whose complement is -3.
    case kDouble: SetInt(~tw::TruncateToInt(m_payload.d)); return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::Increment() {
    switch (m_tag) {
    // INT32_MAX + 1 wraps to INT32_MIN.
    case kInt: m_payload.i = WrapAdd(m_payload.i, 1); return;
    case kDouble: m_payload.d += 1.0; return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    default: Raise(kErrorUnconvertibleValue);
    }
}

void CValue::Decrement() {
    switch (m_tag) {
    case kInt: m_payload.i = WrapSub(m_payload.i, 1); return;
    case kDouble: m_payload.d -= 1.0; return;
    case kText: Raise(kErrorTextOperand);
    case kObject: Raise(kErrorObjectKind);
    default: Raise(kErrorUnconvertibleValue);
    }
}

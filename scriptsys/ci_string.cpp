/*
 * Implements the script String methods over a text view m_text that is set before each dispatch.
 * CallMember points it at the object's own value and CallMemberOnText at a text the caller
 * supplies, so the same handlers serve both. The handlers wrap the text in markup tags, change its
 * case, search it, cut it and convert it through tw::strings. AnswerWithoutLoading, AnswerOnText
 * and AnswerOnTextWithCalls give the handlers' answers straight into a result value without
 * dispatching, and return false where the caller must take the handler path instead.
 */
#include "scriptsys/ci_string.h"
#include "runtime/base/runtime_errors.h"
#include "scriptsys/ci_string_members.h"

#include "runtime/classes/class_registry.h"
#include "runtime/classes/script_class.h"
#include "runtime/base/number_literal.h"
#include "runtime/interp/values/script_value.h"
#include "runtime/interp/values/value_numbers.h"
#include "runtime/classes/script_class.h"
#include "scriptsys/string_bank_text.h"
#include "scriptsys/string_functions.h"

CIString::CIString(CInterpretor* interpretor, const char* text)
    : CIBaseClassImpl(interpretor, kClassString, true),
      m_value(interpretor) {
    SetText(text);
}

void CIString::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

// A null text clears the value rather than storing an empty text.
void CIString::SetText(const char* text) {
    if (text == nullptr)
        m_value.Clear();
    else
        m_value.SetString(text, 0);
}

// A value with no text becomes the empty text when it is a text value and clears the object
// otherwise; anything with text is assigned as it is.
void CIString::LoadValue(const CValue& text) {
    if (text.GetText() == nullptr)
        SetText(text.GetTag() == CValue::kText ? "" : nullptr);
    else
        m_value.Assign(text);
}

void CIString::ConstructFromArgs() {
    // One argument names an element of the string bank; it is never the text itself.
    if (GetArgCount(m_interpretor) == 1) {
        std::string text;
        // A missing element raises kErrorStringElement; with no arguments or with several, the
        // text given at construction stays.
        if (!ReadStringElement(PackageOf(m_interpretor), GetArg(m_interpretor, 0), &text))
            RaiseError(m_interpretor, kErrorStringElement, CIError::kNoDetail);
        SetText(text.c_str());
    }
    AssignInstanceNumber();
}

void CIString::CallMember(int32_t memberId) {
    // m_text must be set before dispatch, because every handler reads the text through it and not
    // through m_value.
    m_text = m_value.TextView();
    Dispatch(memberId);
}

void CIString::CallMemberOnText(int32_t memberId, std::string_view text) {
    m_text = text;
    Dispatch(memberId);
}

void CIString::Dispatch(int32_t memberId) {
    static const CDispatchEntry<CIString> kHandlers[] = {
        TW_MEMBER(String, Big),
        TW_MEMBER(String, Bold),
        TW_MEMBER(String, FontColor),
        TW_MEMBER(String, FontSize),
        TW_MEMBER(String, Italics),
        TW_MEMBER(String, Small),
        TW_MEMBER(String, Strike),
        TW_MEMBER(String, Sub),
        TW_MEMBER(String, Sup),
        TW_MEMBER(String, ToLowerCase),
        TW_MEMBER(String, ToUpperCase),
        TW_MEMBER(String, CharAt),
        TW_MEMBER(String, IndexOf),
        TW_MEMBER(String, LastIndexOf),
        TW_MEMBER(String, SubString),
        TW_MEMBER(String, Length),
        TW_MEMBER(String, GetFloat),
        TW_MEMBER(String, GetInt),
        TW_MEMBER(String, GetAscii),
        TW_MEMBER(String, CompareNoCase),
    };
    DispatchMember(this, kHandlers, memberId);
}

// The result takes the view's length, so the text need not end in a zero.
void CIString::ResultText(std::string_view text) { Result(m_interpretor)->SetTextOfLength(text.data(), text.size()); }

// Bold on "a" passes "a" and the tag B to WrapInTag; the other tag members differ only in the tag
// name.
void CIString::Wrap(const char* tag) { ResultText(tw::strings::WrapInTag(Text(), tag)); }

int32_t CIString::Big() { Wrap("BIG"); return 0; }
int32_t CIString::Bold() { Wrap("B"); return 0; }
int32_t CIString::Italics() { Wrap("I"); return 0; }
int32_t CIString::Small() { Wrap("SMALL"); return 0; }
int32_t CIString::Strike() { Wrap("STRIKE"); return 0; }
int32_t CIString::Sub() { Wrap("SUB"); return 0; }
int32_t CIString::Sup() { Wrap("SUP"); return 0; }

int32_t CIString::FontColor() {
    ResultText(tw::strings::WrapFontColor(Text(), GetArgInt(m_interpretor, 0)));
    return 0;
}

int32_t CIString::FontSize() {
    ResultText(tw::strings::WrapFontSize(Text(), GetArgInt(m_interpretor, 0)));
    return 0;
}

int32_t CIString::ToLowerCase() { ResultText(tw::strings::ToLowerCase(Text())); return 0; }
int32_t CIString::ToUpperCase() { ResultText(tw::strings::ToUpperCase(Text())); return 0; }

int32_t CIString::CharAt() {
    // A constant text, lent (never freed): a text read character by
    // character allocates nothing.
    Result(m_interpretor)->SetString(tw::strings::CharAt(View(), CCallArguments(m_interpretor).Int(0)), 1);
    return 0;
}

std::string_view CIString::ArgView(int32_t i) const {
    // A text by the length it keeps, not measured again.
    if (const CValue* text = CCallArguments(m_interpretor).TextAt(i))
        return text->TextView();
    return tw::strings::View(ArgTextOrNull(m_interpretor, i));
}

int32_t CIString::IndexOf() {
    const CCallArguments args(m_interpretor);
    // A left-out start searches from 0.
    const int32_t start = args.IsDefault(1) ? 0 : args.Int(1);
    Result(m_interpretor)->SetInt(tw::strings::IndexOf(View(), ArgView(0), start));
    return 0;
}

int32_t CIString::LastIndexOf() {
    Result(m_interpretor)->SetInt(tw::strings::LastIndexOf(View(), ArgView(0)));
    return 0;
}

int32_t CIString::SubString() {
    const CCallArguments args(m_interpretor);
    const int32_t start = args.IsDefault(0) ? 0 : args.Int(0);
    const std::string_view text = View();
    // A left-out count is the whole length: on "hello" with start 1 the call passes start 1 and
    // count 5 to SubString.
    const int32_t count = args.IsDefault(1) ? static_cast<int32_t>(text.size()) : args.Int(1);
    ResultText(tw::strings::SubString(text, start, count));
    return 0;
}

int32_t CIString::Length() { Result(m_interpretor)->SetInt(static_cast<int32_t>(View().size())); return 0; }

// Only Length can be answered from the text alone; false sends every other member to the ordinary
// call.
bool CIString::AnswerWithoutLoading(int32_t memberId, std::string_view text, CValue* result) {
    if (memberId != kStringLength)
        return false;
    result->SetInt(static_cast<int32_t>(text.size()));  // a null text is the empty view
    return true;
}

namespace {
// Argument i as its handler reads an integer that may be left out: the
// fallback when it is not there; false for a kind the handler converts.
bool IntOrLeftOut(const CValue* args, int32_t count, int32_t i, int32_t fallback, int32_t* into) {
    if (i >= count || args[i].IsDefault()) {
        *into = fallback;
        return true;
    }
    if (args[i].GetTag() != CValue::kInt)
        return false;
    *into = args[i].GetInt();
    return true;
}
}  // namespace

bool CIString::AnswerOnText(int32_t memberId, const CValue& whole, const CValue* args, int32_t count,
                            CValue* result) {
    // Each answer as its handler above gives it from the same arguments.
    // GetAscii and Length call nothing (a null text reads as the empty
    // view): answered here without a frame, the rest behind a call.
    if (memberId == kStringGetAscii) {
        int32_t index = 0;
        // An index of another kind returns false, so the handler does the conversion.
        if (!IntOrLeftOut(args, count, 0, 0, &index))
            return false;
        result->SetInt(tw::strings::AsciiAt(whole.TextView(), index));
        return true;
    }
    if (memberId == kStringLength) {
        result->SetInt(static_cast<int32_t>(whole.TextView().size()));
        return true;
    }
    return AnswerOnTextWithCalls(memberId, whole, args, count, result);
}

bool CIString::AnswerOnTextWithCalls(int32_t memberId, const CValue& whole, const CValue* args, int32_t count,
                                     CValue* result) {
    // A value without text reads as the empty view, as the handlers see it.
    const std::string_view text = whole.GetText() != nullptr ? whole.TextView() : std::string_view("", 0);
    int32_t first = 0;
    int32_t second = 0;
    switch (memberId) {
    case kStringCharAt:
        // (A left-out index reads as the integer sentinel: that is the
        // handler's to give.)
        if (count < 1 || args[0].GetTag() != CValue::kInt)
            return false;
        result->SetString(tw::strings::CharAt(text, args[0].GetInt()), 1);
        return true;
    case kStringIndexOf:
        // The search text must already be a text value and the start an integer or left out;
        // anything else goes to the handler.
        if (count < 1 || args[0].GetTag() != CValue::kText || !IntOrLeftOut(args, count, 1, 0, &second))
            return false;
        result->SetInt(tw::strings::IndexOf(text, args[0].TextView(), second));
        return true;
    case kStringLastIndexOf:
        if (count < 1 || args[0].GetTag() != CValue::kText)
            return false;
        result->SetInt(tw::strings::LastIndexOf(text, args[0].TextView()));
        return true;
    case kStringSubString: {
        // The defaults match the SubString handler: start 0 and a count of the whole length.
        if (!IntOrLeftOut(args, count, 0, 0, &first) ||
            !IntOrLeftOut(args, count, 1, static_cast<int32_t>(text.size()), &second))
            return false;
        const std::string_view part = tw::strings::SubString(text, first, second);
        result->SetTextOfLength(part.data(), part.size());
        return true;
    }
    default:
        // Members not handled here return false and go through the ordinary dispatch.
        return false;
    }
}

int32_t CIString::GetFloat() {
    // Without text the result is 0.0; otherwise the text is parsed as a number literal.
    Result(m_interpretor)->SetDouble(HasText() ? ParseNumberLiteral(Text()) : 0.0);
    return 0;
}

int32_t CIString::GetInt() {
    // The parsed number is cut to an integer by TruncateToInt, and no text gives 0.
    Result(m_interpretor)->SetInt(HasText() ? tw::TruncateToInt(ParseNumberLiteral(Text())) : 0);
    return 0;
}

int32_t CIString::GetAscii() {
    const CCallArguments args(m_interpretor);
    // A left-out index reads index 0.
    const int32_t index = args.IsDefault(0) ? 0 : args.Int(0);
    Result(m_interpretor)->SetInt(tw::strings::AsciiAt(View(), index));
    return 0;
}

int32_t CIString::CompareNoCase() {
    // A left-out argument raises kErrorArgumentKind; without its own text the object answers 0
    // whatever the argument.
    if (IsArgDefault(m_interpretor, 0)) RaiseError(m_interpretor, kErrorArgumentKind, CIError::kNoDetail);
    const char* other = GetArgString(m_interpretor, 0);
    Result(m_interpretor)->SetInt(HasText() ? tw::strings::CompareNoCase(Text(), other) : 0);
    return 0;
}

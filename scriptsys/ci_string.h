#pragma once
// CIString: the script class "String", one text with text operations and
// HTML tag wrappers. Every member answers a new value; the text itself never
// changes through a member. The interpreter's global String object is handed
// the text of a literal or variable before a member is called on it
// ("abc".Length), and "New String(x)" answers the text, not the object.
#include "runtime/classes/script_class.h"
#include "runtime/interp/values/script_value.h"

#include <string>
#include <string_view>

class CIString : public CIBaseClassImpl, public CITextSubject {
public:
    explicit CIString(CInterpretor* interpretor, const char* text = nullptr);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // One argument names an element of the package's string bank: a text by
    // name, an integer by index (runtime error 79 when there is none or it
    // cannot be read). A text that names no element is taken as it is.
    void ConstructFromArgs() override;

    // Null clears the text (a missing text, read as empty).
    void SetText(const char* text);
    const char* GetText() const { return m_value.GetText(); }
    void LoadText(const char* text) override { SetText(text); }
    // Shares the text of a value (no copy).
    void LoadValue(const CValue& text) override;
    // The object's own text (what New String answers), whatever text a
    // member ran on last.
    const char* GetTextValue() override { return HasOwnText() ? m_value.GetText() : ""; }
    void CopyLoadedValue(CValue* into) override { into->Assign(m_value); }
    // Length, the member most often asked of a text.
    bool AnswerWithoutLoading(int32_t memberId, std::string_view text, CValue* result) override;
    // Length, GetAscii, CharAt, IndexOf, LastIndexOf and SubString on
    // integer and text arguments, the commonest calls of a text scan.
    bool AnswerOnText(int32_t memberId, const CValue& text, const CValue* args, int32_t count,
                      CValue* result) override;
    void CallMemberOnText(int32_t memberId, std::string_view text) override;

private:
    int32_t Big();
    int32_t Bold();
    int32_t FontColor();
    int32_t FontSize();
    int32_t Italics();
    int32_t Small();
    int32_t Strike();
    int32_t Sub();
    int32_t Sup();
    int32_t ToLowerCase();
    int32_t ToUpperCase();
    int32_t CharAt();
    int32_t IndexOf();
    int32_t LastIndexOf();
    int32_t SubString();
    int32_t Length();
    int32_t GetFloat();
    int32_t GetInt();
    int32_t GetAscii();
    int32_t CompareNoCase();

    // AnswerOnText's members that call out (out of line: the two that do
    // not stay a leaf).
    __attribute__((noinline)) bool AnswerOnTextWithCalls(int32_t memberId, const CValue& text, const CValue* args,
                                                         int32_t count, CValue* result);
    void Dispatch(int32_t memberId);
    void ResultText(std::string_view text);
    void Wrap(const char* tag);

    bool HasOwnText() const { return m_value.GetText() != nullptr; }
    // The text the running member works on: the loaded one, or the one
    // CallMemberOnText was given. A null data is the missing text.
    bool HasText() const { return m_text.data() != nullptr; }
    const char* Text() const { return HasText() ? m_text.data() : ""; }
    // The text by its stored length: a shared text keeps it in its block,
    // so members that read a part of it never measure the whole.
    std::string_view View() const { return m_text; }
    // Argument i as text (omitted: the empty text).
    std::string_view ArgView(int32_t i) const;

    CValue m_value;  // the text, or integer 0 for none
    std::string_view m_text;  // set before each member runs
};

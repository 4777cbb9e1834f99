/*
 * Makes a script font class that pairs a description (m_logFont) with an OS font handle built from
 * it; m_owned tells whether the object deletes that handle. A script constructor may copy another
 * font's description and then reads text arguments as the face and integers whose top two bits
 * choose size, style flags or weight; AssignInstanceNumber builds the handle before numbering the
 * object. Later changes through SetLogFont or SetFaceAndSize build a new handle and re-apply it to
 * the font containers before the old handle is deleted. RegisterFontClass also installs the maker
 * of the shared default fonts and the reader that turns script arguments into a font.
 */
#include "ui/ci_font.h"

#include "runtime/base/runtime_errors.h"
#include "ui/ci_font_members.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// Top two bits of a constructor integer: 00 size, 11 flags, else weight.
constexpr uint32_t kTopBits = 0xC0000000u;
// Both top bits set marks a flag word: 0xC0000003 sets italic and underline, 0x80000000 | 700 sets
// weight 700, and plain 24 sets size 24.
constexpr uint32_t kFlagBits = 0xC0000000u;

// A negative lfHeight asks for a character height rather than a cell height, so -16 means a
// 16-pixel character.
LogFontA DefaultLogFont() {
    LogFontA f{};
    f.lfHeight = -16;
    f.lfWeight = 400;               // FW_NORMAL
    f.lfCharSet = 1;                // DEFAULT_CHARSET
    f.lfQuality = OsIsFirstWindows95() ? 0 : 3;  // NONANTIALIASED_QUALITY
    f.lfPitchAndFamily = 2;         // VARIABLE_PITCH
    std::strcpy(f.lfFaceName, "Arial");
    return f;
}

// A GUI font adopts the stock handle without owning it and is numbered through the base class, so
// CIFont::AssignInstanceNumber cannot build a new handle over it; any other font gets a handle
// built from the defaults.
CIFontBase* MakeSharedFont(CInterpretor* interpretor, bool gui) {
    CIFont* font = new (std::nothrow) CIFont(interpretor);
    if (font == nullptr)
        return nullptr;
    if (gui) {
        font->AdoptStockHandle(OsGetGuiFont());
        font->CIBaseClassImpl::AssignInstanceNumber();
    } else {
        font->AssignInstanceNumber();
    }
    return font;
}

// lfHeight of a size: 0x80000000 reads as an omitted size (16), and has no
// negation in 32 bits.
int32_t HeightOfSize(int32_t size) { return size == INT32_MIN ? -16 : -size; }

}  // namespace

CIFont::CIFont(CInterpretor* interpretor)
    : CIFontBase(interpretor, kClassFont, true),
      m_logFont(DefaultLogFont()) {}

void CIFont::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIFont> kHandlers[] = {
        TW_MEMBER(Font, GetFaceName), TW_MEMBER(Font, GetHeight),   TW_MEMBER(Font, GetWeight),
        TW_MEMBER(Font, IsItalic),    TW_MEMBER(Font, IsUnderline), TW_MEMBER(Font, IsStrikeOut),
    };
    DispatchMember(this, kHandlers, memberId);
}

// Containers are released before the owned handle is deleted, and a stock handle is never deleted;
// the object deletes itself, so nothing may touch it after this call.
void CIFont::Destroy(int32_t) {
    // Controls may still draw with the handle until they hold another font.
    ReleaseFontFromContainers(m_interpretor, this);
    if (m_owned)
        OsDeleteFont(m_handle);
    m_handle = nullptr;
    m_owned = 0;
    UnlinkFromClassList();
    delete this;
}

// A font given as the first argument is copied first and the remaining arguments change the copy,
// so Font(f, 20) is f at size 20.
void CIFont::ConstructFromArgs() {
    int32_t first = 0;
    if (GetArgCount(m_interpretor) > 0 && GetArg(m_interpretor, 0)->IsObjectOfClass(kClassFont)) {
        m_logFont = static_cast<CIFont*>(GetArgObject(m_interpretor, 0))->m_logFont;
        first = 1;
    }
    ApplyArguments(first);
    AssignInstanceNumber();
}

void CIFont::ApplyArguments(int32_t first) {
    const int32_t count = GetArgCount(m_interpretor);
    for (int32_t i = first; i < count; ++i) {
        if (IsArgDefault(m_interpretor, i))
            continue;
        const CValue* arg = GetArg(m_interpretor, i);
        if (arg->GetTag() == CValue::kText) {
            SetFace(GetArgString(m_interpretor, i));
            continue;
        }
        // An integer's top two bits choose how it is read; text arguments were handled above as
        // the face name.
        const uint32_t value = static_cast<uint32_t>(GetArgInt(m_interpretor, i));
        if ((value & kTopBits) == 0) {
            // Top bits clear: a size, so 12 becomes lfHeight -12.
            m_logFont.lfHeight = -static_cast<int32_t>(value);
        } else if ((value & kTopBits) == kFlagBits) {
            if (value & 0x1) m_logFont.lfItalic = 1;
            if (value & 0x2) m_logFont.lfUnderline = 1;
            if (value & 0x4) m_logFont.lfStrikeOut = 1;
            // Bits 0x8 and 0x10 each replace the low two pitch bits, with 1 or 2; when both are
            // set, 0x10 is applied last and wins.
            if (value & 0x8) m_logFont.lfPitchAndFamily = static_cast<uint8_t>((m_logFont.lfPitchAndFamily & ~3) | 1);
            if (value & 0x10) m_logFont.lfPitchAndFamily = static_cast<uint8_t>((m_logFont.lfPitchAndFamily & ~3) | 2);
            if (value & 0x20) m_logFont.lfQuality = 4;  // ANTIALIASED_QUALITY
        } else {
            // Any other top-bit pattern is a weight, taken from the low 30 bits.
            m_logFont.lfWeight = static_cast<int32_t>(value & 0x3FFFFFFFu);
        }
    }
}

// The handle is built before numbering, so every font numbered through this override has a handle.
uint32_t CIFont::AssignInstanceNumber() {
    CreateHandle();
    return CIBaseClassImpl::AssignInstanceNumber();
}

// Only an owned handle is kept for deletion; a stock handle is simply replaced. The new handle is
// re-applied to the containers before the old one is deleted, so no window keeps a deleted font;
// the first creation has no old handle and skips both steps.
void CIFont::CreateHandle() {
    void* old = m_owned ? m_handle : nullptr;
    m_handle = OsCreateFont(&m_logFont);
    m_owned = 1;
    if (old != nullptr) {
        ReapplyFontToContainers(m_interpretor, this);
        OsDeleteFont(old);
    }
}

// The description is read back from the stock handle, so the getters report that font's face,
// height and weight.
void CIFont::AdoptStockHandle(void* handle) {
    if (m_owned)
        OsDeleteFont(m_handle);
    m_handle = handle;
    m_owned = 0;
    OsGetFontDescription(handle, &m_logFont);
}

void CIFont::SetLogFont(const LogFontA& font) {
    m_logFont = font;
    CreateHandle();
}

// Copies at most 31 characters and always terminates at index 31; a longer name is cut, and null
// gives an empty face.
void CIFont::SetFace(const char* face) {
    std::strncpy(m_logFont.lfFaceName, face != nullptr ? face : "", 31);
    m_logFont.lfFaceName[31] = 0;
}

void CIFont::SetFaceAndSize(const char* face, int32_t size) {
    SetFace(face);
    m_logFont.lfHeight = HeightOfSize(size);
    CreateHandle();
}

// A font passed as the first argument is answered as is, with no new object. Otherwise the first
// two arguments are read in either order, text as the face and anything else as the size, so
// ("Tahoma") gives Tahoma at 16.
CIFont* CIFont::NewFromArguments(CInterpretor* interpretor) {
    if (GetArgCount(interpretor) > 0 && GetArg(interpretor, 0)->IsObjectOfClass(kClassFont))
        return static_cast<CIFont*>(GetArgObject(interpretor, 0));
    const char* face = "Arial";
    int32_t size = 16;
    for (int32_t i = 0; i < 2 && i < GetArgCount(interpretor); ++i) {
        if (IsArgDefault(interpretor, i))
            continue;
        if (GetArg(interpretor, i)->GetTag() == CValue::kText)
            face = GetArgString(interpretor, i);
        else
            size = GetArgInt(interpretor, i);
    }
    CIFont* font = new (std::nothrow) CIFont(interpretor);
    if (font == nullptr)
        RaiseError(interpretor, kErrorOutOfMemory);
    font->SetFace(face);
    font->m_logFont.lfHeight = HeightOfSize(size);
    font->AssignInstanceNumber();
    return font;
}

int32_t CIFont::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

// The name is copied into a local buffer and terminated at 31, so the result string is always
// bounded.
int32_t CIFont::GetFaceName() {
    char face[32];
    std::memcpy(face, m_logFont.lfFaceName, 32);
    face[31] = 0;
    Result(m_interpretor)->SetString(face, 0);
    return 0;
}

// Negates the stored height back, so -16 answers 16.
int32_t CIFont::GetHeight() { return Answer(-m_logFont.lfHeight); }

// Comparable with the weight constants.
int32_t CIFont::GetWeight() {
    // Setting the top bit makes the answer read back as a weight: 700 answers 0x800002BC, whose
    // top bits 10 select the weight branch when passed to a constructor.
    return Answer(static_cast<int32_t>(static_cast<uint32_t>(m_logFont.lfWeight) | 0x80000000u));
}

int32_t CIFont::IsItalic() { return Answer(m_logFont.lfItalic ? 1 : 0); }

int32_t CIFont::IsUnderline() { return Answer(m_logFont.lfUnderline ? 1 : 0); }

int32_t CIFont::IsStrikeOut() { return Answer(m_logFont.lfStrikeOut ? 1 : 0); }

// Besides the class factory, installs the shared-font maker and the reader that turns script
// arguments into a font.
void RegisterFontClass() {
    RegisterClassBinding(kClassFont, {&MakeScriptObject<CIFont>, nullptr});
    SetSharedFontMaker(&MakeSharedFont);
    SetFontArgumentReader([](CInterpretor* interpretor) -> CIFontBase* { return CIFont::NewFromArguments(interpretor); });
}

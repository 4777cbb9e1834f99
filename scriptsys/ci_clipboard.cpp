/*
 * Moves text, images and sounds between script values and the platform clipboard. CallMember
 * routes each member id through a table to a handler, and every handler leaves its answer in the
 * interpreter's result. The Has members only ask whether a format is present. GetText converts the
 * text block. GetImage builds a new surface from a checked DIB, and GetSound loads the wave block
 * into a new sound. PutData picks text, surface or sound by the argument's type and writes one
 * format. A block that cannot be used answers 0 rather than raising; only out-of-memory and bad
 * arguments raise.
 */
#include "scriptsys/ci_clipboard.h"
#include "scriptsys/ci_clipboard_members.h"

#include "graphics2d/ci_surface.h"
#include "graphics2d/dib_format.h"
#include "media/ci_sound.h"
#include "media/sound_sample.h"
#include "runtime/io/buffer_stream.h"
#include "scriptsys/clipboard_blocks.h"
#include "scriptsys/os_clipboard.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The clipboard's bitmap as a checked packed DIB: the device-independent
// form first, else the device-dependent one converted. Empty when neither is
// there whole.
std::vector<uint8_t> ReadDib() {
    std::vector<uint8_t> block;
    // The DIB form is tried first; a block that fails the whole-DIB check falls through to the
    // bitmap form.
    if (OsClipboardRead(OsClipFormat::kDib, &block) && IsWholeClipboardDib(block.data(), block.size())) return block;
    if (OsClipboardRead(OsClipFormat::kBitmap, &block) && IsWholeClipboardDib(block.data(), block.size())) return block;
    // An empty vector means no usable image; GetImage tests for exactly that.
    return {};
}

}  // namespace

CIClipboard::CIClipboard(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassClipboard, true) {}

void CIClipboard::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIClipboard::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIClipboard> kHandlers[] = {
        TW_MEMBER(Clipboard, HasText),  TW_MEMBER(Clipboard, HasImage), TW_MEMBER(Clipboard, GetText),
        TW_MEMBER(Clipboard, GetImage), TW_MEMBER(Clipboard, PutData),  TW_MEMBER(Clipboard, HasSound),
        TW_MEMBER(Clipboard, GetSound),
    };
    // Several handlers answer through Answer, which returns 0 so they can end in one expression.
    DispatchMember(this, kHandlers, memberId);
}

int32_t CIClipboard::Answer(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

int32_t CIClipboard::HasText() { return Answer(OsClipboardHas(OsClipFormat::kText) ? 1 : 0); }

int32_t CIClipboard::HasImage() {
    // Either format counts here without the whole-DIB check, so HasImage can answer 1 while
    // GetImage then answers 0.
    return Answer(OsClipboardHas(OsClipFormat::kDib) || OsClipboardHas(OsClipFormat::kBitmap) ? 1 : 0);
}

int32_t CIClipboard::HasSound() { return Answer(OsClipboardHas(OsClipFormat::kWave) ? 1 : 0); }

int32_t CIClipboard::GetText() {
    std::vector<uint8_t> block;
    // The read's success is not tested; the conversion works from the block's data and size alone.
    OsClipboardRead(OsClipFormat::kText, &block);
    const std::string text = TextOfClipboardBlock(block.data(), block.size());
    Result(m_interpretor)->SetString(text.c_str(), 0);
    return 0;
}

int32_t CIClipboard::GetImage() {
    CInterpretor* in = m_interpretor;
    const std::vector<uint8_t> dib = ReadDib();
    if (dib.empty()) return Answer(0);
    BitmapInfoHeader header;
    // Copying the header out avoids reading a struct in place from a byte buffer.
    std::memcpy(&header, dib.data(), sizeof header);
    // Palette depths become an 8-bit buffer: 1 or 4 bits give 8, and 24 stays 24.
    const int32_t depth = header.biBitCount <= 8 ? 8 : header.biBitCount;
    CISurface* image = new (std::nothrow) CISurface(in);
    if (!image) RaiseError(in, kErrorOutOfMemory);
    try {
        // In a DIB a negative height marks top-down rows, so -480 gives 480 rows.
        image->CreateBuffer(header.biWidth, std::abs(header.biHeight), depth, 0);
    } catch (const CIError&) {
        // The half-made surface is destroyed before the error goes on, so it is not left behind.
        image->Destroy(0);
        throw;
    }
    // The whole block size is passed so the conversion can bound what it reads.
    if (!image->GetPicture()->CreateFromBitmapInfo(reinterpret_cast<const BitmapInfoHeader*>(dib.data()), nullptr, 0,
                                                   static_cast<int64_t>(dib.size()))) {
        image->Destroy(0);
        return Answer(0);
    }
    Result(in)->SetObject(image, 1);
    return 0;
}

int32_t CIClipboard::GetSound() {
    CInterpretor* in = m_interpretor;
    std::vector<uint8_t> wave;
    // The size is refused above INT32_MAX because LoadFromMemory takes an int32_t length.
    if (!OsClipboardRead(OsClipFormat::kWave, &wave) || wave.empty() || wave.size() > INT32_MAX) return Answer(0);
    CISound* sound = new (std::nothrow) CISound(in);
    if (!sound) RaiseError(in, kErrorOutOfMemory);
    try {
        sound->LoadFromMemory(wave.data(), static_cast<int32_t>(wave.size()));
    } catch (const CIError&) {
        // Wave data that is no sound gives no object.
        sound->Destroy(0);
        return Answer(0);
    }
    Result(in)->SetObject(sound, 1);
    return 0;
}

int32_t CIClipboard::PutData() {
    CInterpretor* in = m_interpretor;
    // PutData takes exactly one argument.
    if (GetArgCount(in) != 1) RaiseError(in, kErrorArgumentCount);
    const CValue* data = GetArg(in, 0);
    if (data->GetTag() == CValue::kText) {
        // A null text is put as empty; the +1 puts the terminating NUL with the text.
        const char* text = data->GetText() ? data->GetText() : "";
        OsClipboardPut(OsClipFormat::kText, text, std::strlen(text) + 1);
    } else if (data->IsObjectOfClass(kClassSurface)) {
        PutSurface(data->GetObject());
    } else if (data->IsObjectOfClass(kClassSound)) {
        PutSound(data->GetObject());
    } else {
        RaiseError(in, kErrorBadArgument);
    }
    return 0;
}

void CIClipboard::PutSurface(CIBaseClassImpl* object) {
    // The cast holds because PutData called this only after checking the argument's class.
    CSurface* picture = static_cast<CISurface*>(object)->GetPicture();
    if (!picture) return;
    const int32_t size = picture->GetImageSize();
    // A picture with no image bytes leaves the clipboard unchanged.
    if (size <= 0) return;
    std::vector<uint8_t> dib;
    try {
        // An allocation failure becomes the script's out-of-memory error instead of a C++
        // exception.
        dib.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        RaiseError(m_interpretor, kErrorOutOfMemory);
    }
    // The DIB is put only when GetBitmapInfo filled the buffer.
    if (picture->GetBitmapInfo(reinterpret_cast<BitmapInfoHeader*>(dib.data()), nullptr, 0))
        OsClipboardPut(OsClipFormat::kDib, dib.data(), dib.size());
}

void CIClipboard::PutSound(CIBaseClassImpl* object) {
    CSoundSample* sample = static_cast<CISound*>(object)->Sample();
    if (!sample) return;
    CBufferStream wave;
    try {
        // SaveAsWave reports failure with an int32_t throw, caught below.
        sample->SaveAsWave(&wave);
    } catch (int32_t) {
        return;  // the sound could not be read: the clipboard keeps what it had
    }
    OsClipboardPut(OsClipFormat::kWave, wave.GetData(), static_cast<size_t>(wave.GetSize()));
}

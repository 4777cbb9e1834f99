#include "script3d/texture_buffer.h"

#include "engine3d/texture.h"
#include "graphics2d/graphics2d_classes.h"
#include "graphics2d/image_bank.h"
#include "graphics2d/image_to_surface.h"
#include "graphics2d/surface_registry.h"
#include "runtime/base/sys_utils.h"
#include "runtime/classes/script_class.h"
#include "runtime/io/file_stream.h"
#include "runtime/package/program_container.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// A new surface of the size in the prototype's format, with the
// application's palette; null when it cannot be made.
std::unique_ptr<CSurface> MakeLike(CInterpretor* in, const CSurface* prototype, int32_t width, int32_t height) {
    std::unique_ptr<CSurface> surface(new (std::nothrow) CSurface());
    if (!surface || prototype == nullptr || !surface->Create(width, height, prototype))
        return nullptr;
    ApplyApplicationPalette(in, surface.get());
    return surface;
}

const CSurface* MemoryPrototype(int32_t depth) {
    const CSurface* prototype = nullptr;
    if (!SelectPixelFormat(&prototype, depth, kPlaceMemory, 0) || prototype == nullptr || !prototype->IsValid())
        return nullptr;
    return prototype;
}

// The locked picture's rows, top first, into a new owned buffer handed to
// the texture with the mask (owned too, or null). A texture that stores a
// resampled copy anyway reads the rows straight from the picture, bottom-up
// ones through a negative pitch.
bool HandRowsToTexture(CSurface* picture, LTexture* texture, uint8_t* mask, const PaletteEntry* palette) {
    const int32_t width = picture->GetWidth();
    const int32_t height = picture->GetHeight();
    const int32_t depth = picture->GetDepth();
    uint8_t* top = picture->Lock();
    const CSurfaceImpl* impl = picture->GetImpl();
    const int32_t pitch = impl->pitch < 0 ? -impl->pitch : impl->pitch;
    if (top != nullptr && mask == nullptr && LTexture::ResamplesOnStore(width, height, impl->rowStep, depth)) {
        const int32_t result = texture->SetPixels(top, impl->rowStep, nullptr, 0, width, height, 0, depth, palette);
        if (texture->GetPixels() != top) {
            picture->Unlock();
            return result == 0;
        }
        // Kept as given after all: copied below, so that the texture never
        // holds the picture's memory.
    }
    uint8_t* rows = nullptr;
    if (top == nullptr || pitch <= 0 || int64_t(pitch) * height > LTexture::kMaxBufferBytes ||
        !AllocRetry(size_t(pitch) * size_t(height), &rows)) {
        picture->Unlock();
        FreeAndNull(&mask);
        return false;
    }
    if (impl->rowStep == pitch) {
        std::memcpy(rows, top, size_t(pitch) * size_t(height));
    } else {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(rows + size_t(y) * size_t(pitch), top + ptrdiff_t(y) * impl->rowStep, size_t(pitch));
    }
    const int32_t result =
        texture->SetPixels(rows, pitch, mask, mask != nullptr ? width : 0, width, height, 1, depth, palette);
    picture->Unlock();
    return result == 0;
}

// The file name without the extension of its last path part.
std::string WithoutExtension(const char* file) {
    std::string name(file);
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name;
}

// The bank picture converted to the buffer's format; the mask copied into
// an owned width x height buffer when the picture has one.
bool ConvertBankPicture(CTextureBuffer* buffer, CImageElement* element, std::unique_ptr<CSurface>* out,
                        uint8_t** mask) {
    CBank* bank = element->GetBank();
    const int32_t index = element->GetIndex();
    if (bank == nullptr || !bank->LoadElement(index, 0) || !bank->LockElement(index))
        return false;
    CSurface* image = element->GetSurface();
    bool ok = false;
    if (image != nullptr) {
        // A picture of the buffer's depth keeps its format (at 8 bits its own
        // palette); another is converted to the buffer's format.
        const bool sameDepth = image->GetDepth() == buffer->GetDepth();
        const CSurface* prototype = sameDepth ? MemoryPrototype(image->GetDepth()) : buffer->GetSurface();
        *out = MakeLike(buffer->GetInterpretor(), prototype, image->GetWidth(), image->GetHeight());
        if (*out && sameDepth && (*out)->IsPaletted() && image->GetPalette() != nullptr)
            (*out)->SetPalette(image->GetPalette(), 0);
        ok = *out && image->CopyTo(out->get());
        const size_t size = size_t(image->GetWidth()) * size_t(image->GetHeight());
        if (ok && element->GetMask() != nullptr && AllocRetry(size, mask))
            std::memcpy(*mask, element->GetMask(), size);
    }
    bank->UnlockElement(index);
    return ok;
}

}  // namespace

void ApplyApplicationPalette(CInterpretor* in, CSurface* surface) {
    CProgramContainer* package = PackageOf(in);
    if (surface->IsPaletted() && package != nullptr && package->GetPalette() != nullptr)
        surface->SetPalette(package->GetPalette(), 0);
}

bool CTextureBuffer::Create(CInterpretor* in, int32_t depth) {
    m_interpretor = in;
    m_surface = MakeLike(in, MemoryPrototype(depth), 4, 4);
    return m_surface && m_surface->IsValid();
}

bool CopyPictureToTexture(CInterpretor* in, CSurface* picture, LTexture* texture,
                          std::unique_ptr<CSurface>* conversion) {
    if (picture == nullptr || texture == nullptr || !picture->IsValid())
        return false;
    const int32_t depth = texture->CheckColourDepth();
    if (depth == picture->GetDepth())
        return HandRowsToTexture(picture, texture, nullptr, nullptr);
    std::unique_ptr<CSurface> temporary;
    std::unique_ptr<CSurface>& converted = conversion != nullptr ? *conversion : temporary;
    // A kept surface is overwritten whole by the copy; the texture never
    // holds its memory (HandRowsToTexture copies what it would keep).
    if (converted && converted->GetWidth() == picture->GetWidth() && converted->GetHeight() == picture->GetHeight() &&
        converted->GetDepth() == depth)
        ApplyApplicationPalette(in, converted.get());
    else
        converted = MakeLike(in, MemoryPrototype(depth), picture->GetWidth(), picture->GetHeight());
    if (!converted)
        return false;
    picture->CopyTo(converted.get());
    return HandRowsToTexture(converted.get(), texture, nullptr, nullptr);
}

bool LoadTextureImageFile(CTextureBuffer* buffer, LTexture* texture, const char* file) {
    if (buffer == nullptr || texture == nullptr || file == nullptr)
        return false;
    CInterpretor* in = buffer->GetInterpretor();
    const int32_t depth = texture->CheckColourDepth();
    if (depth != buffer->GetDepth() && !buffer->Create(in, depth))
        return false;
    CProgramContainer* package = PackageOf(in);
    // A picture goes by the file's name less its extension; one listed in
    // the package under its file's whole name (as the packer names a file
    // given alone) answers to that name too.
    std::string name = WithoutExtension(file);
    CElement* element = package != nullptr ? package->FindElement(name.c_str(), kBankPictures) : nullptr;
    if (element == nullptr && package != nullptr && name != file) {
        element = package->FindElement(file, kBankPictures);
        if (element != nullptr) name = file;
    }
    std::unique_ptr<CSurface> picture;
    uint8_t* mask = nullptr;
    if (auto* image = dynamic_cast<CImageElement*>(element)) {
        if (!ConvertBankPicture(buffer, image, &picture, &mask))
            return false;
    } else {
        CStream* stream = element != nullptr ? package->OpenResource(name.c_str(), kBankPictures, 0) : nullptr;
        if (element == nullptr) {
            auto* fileStream = new (std::nothrow) CFileStream();
            if (fileStream != nullptr && fileStream->Open(file) != kIoOk) {
                delete fileStream;
                fileStream = nullptr;
            }
            stream = fileStream;
        }
        if (stream == nullptr)
            return false;
        picture = MakeLike(in, buffer->GetSurface(), 4, 4);
        uint8_t* converterMask = nullptr;
        const bool converted = picture && ConvertImageToSurface(ImageFormatsOf(in), stream, picture.get(), 0,
                                                                kConvertKeepDepth | kConvertOntoPalette,
                                                                &converterMask);
        delete stream;
        if (!converted)
            return false;
        // The converter's mask comes from new[]; the texture frees with free.
        const size_t size = size_t(picture->GetWidth()) * size_t(picture->GetHeight());
        if (converterMask != nullptr && AllocRetry(size, &mask))
            std::memcpy(mask, converterMask, size);
        delete[] converterMask;
    }
    PaletteEntry entries[256];
    const PaletteEntry* palette = nullptr;
    if (picture->IsPaletted() && picture->GetPaletteEntries(entries, 0, 256) > 0)
        palette = entries;
    return HandRowsToTexture(picture.get(), texture, mask, palette);
}

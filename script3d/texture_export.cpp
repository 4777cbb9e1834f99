/*
 * Exports a world's texture when a scene is saved with its files. ExportWorldTexture looks up the
 * package picture named by the texture's stem, locks it in its bank and passes it to
 * ExportTexture. Without such a picture it passes null, and ExportTexture copies the source file
 * instead. When a picture is given, ExportTexture chooses the path through ImageExportPath and
 * applies keep-existing to that path. WriteImage then converts the picture to a 24-bit memory
 * surface whose locked rows are saved in the format chosen by the extension.
 */
#include "script3d/texture_export.h"

#include "engine3d/file_search.h"
#include "engine3d/texture.h"
#include "engine3d/world.h"
#include "graphics2d/graphics2d_classes.h"
#include "graphics2d/image_bank.h"
#include "graphics2d/image_file.h"
#include "graphics2d/surface.h"
#include "runtime/io/os_file.h"
#include "runtime/package/bank.h"
#include "runtime/package/program_container.h"
#include "script3d/ci_world.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// The extension of a path (from its last '.', after its last separator),
// or "" when it has none.
std::string ExtensionOf(const std::string& path) {
    // For "dir.v2/tex", dot is 3 and cut is 6, so dot < cut and the result is empty. For "a/B.PNG"
    // the result is ".png", lowercased below.
    const std::size_t dot = path.rfind('.');
    const std::size_t cut = path.find_last_of("\\/");
    if (dot == std::string::npos || (cut != std::string::npos && dot < cut))
        return "";
    std::string ext = path.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Any other extension falls to PNG, the empty one included; ImageExportPath has already renamed
// such paths to end in ".png".
uint32_t FormatOfExtension(const std::string& ext) {
    if (ext == ".jpg" || ext == ".jpeg")
        return kImageFormatJpeg;
    if (ext == ".bmp")
        return kImageFormatBmp;
    return kImageFormatPng;
}

// The picture's rows written at 24 bits by the format.
bool WriteImage(CImageFormatManager* formats, const CSurface* image, uint32_t format, const std::string& path) {
    const CSurface* prototype = nullptr;
    if (!SelectPixelFormat(&prototype, 24, kPlaceMemory, 1) || prototype == nullptr)
        return false;
    // The fresh 24-bit surface means the file always receives 24-bit rows, whatever the picture's
    // depth. The unique_ptr frees it on every early return.
    std::unique_ptr<CSurface> rows(new (std::nothrow) CSurface());
    if (!rows || !rows->Create(image->GetWidth(), image->GetHeight(), prototype) ||
        !const_cast<CSurface*>(image)->CopyTo(rows.get()))
        return false;
    CImageFile file(formats);
    if (!file.CreateFormatById(format))
        return false;
    uint8_t* bits = rows->Lock();
    if (bits == nullptr)
        return false;
    // The row step is taken from the surface itself rather than computed as width times three.
    const int32_t status = file.SaveFile(path.c_str(), bits, rows->GetWidth(), rows->GetHeight(), 24,
                                         rows->GetImpl()->rowStep, nullptr);
    rows->Unlock();
    file.Close();
    return status == kImageOk;
}

// The texture's name less its folder and extension.
std::string StemOf(const char* name) {
    std::string stem = name != nullptr ? name : "";
    const std::size_t cut = stem.find_last_of("\\/");
    if (cut != std::string::npos)
        stem.erase(0, cut + 1);
    // The dot is searched only after the folder is cut, so a dot in a folder name never shortens
    // the stem; "tex/wood.a.bmp" gives "wood.a".
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return stem;
}

}  // namespace

std::string ImageExportPath(const char* destination) {
    std::string path = destination != nullptr ? destination : "";
    const std::string ext = ExtensionOf(path);
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".png")
        return path;
    // "out/wall.tga" becomes "out/wall.png", and "out/wall", whose extension is empty, also
    // becomes "out/wall.png".
    return path.substr(0, path.size() - ext.size()) + ".png";
}

int32_t ExportTexture(CImageFormatManager* formats, const CSurface* image, const char* source,
                      const char* destination, int32_t keepExisting, std::string* written) {
    // A null or empty destination fails with 0 before anything else is checked.
    if (destination == nullptr || *destination == 0)
        return 0;
    if (image == nullptr || formats == nullptr) {
        // An existing destination counts as done and returns 1 before `written` is set and before
        // any copy.
        if (keepExisting && PathExists(destination))
            return 1;
        if (written != nullptr)
            *written = destination;
        // The copy goes to the destination as given, without the renaming that ImageExportPath
        // applies to written images.
        return source != nullptr && GetSystemFileSearch().CopyFile(source, destination, keepExisting) ? 1 : 0;
    }
    const std::string path = ImageExportPath(destination);
    // The check uses the renamed path, so with keep-existing "a.tga" is skipped when "a.png"
    // exists.
    if (keepExisting && PathExists(path.c_str()))
        return 1;
    if (written != nullptr)
        *written = path;
    return WriteImage(formats, image, FormatOfExtension(ExtensionOf(path)), path) ? 1 : 0;
}

int32_t ExportWorldTexture(LTexture* texture, const char* name, const char* destination, int32_t keepExisting,
                           const char* source) {
    // The callback runs inside the engine's save: nothing may unwind through it.
    try {
        L3DWorld* world = texture != nullptr ? texture->GetWorld() : nullptr;
        auto* owner = world != nullptr ? dynamic_cast<CIWorld*>(world->GetScriptOwner()) : nullptr;
        CProgramContainer* package = owner != nullptr ? PackageOf(owner->m_interpretor) : nullptr;
        CImageElement* element = nullptr;
        if (package != nullptr)
            element = dynamic_cast<CImageElement*>(package->FindElement(StemOf(name).c_str(), kBankPictures));
        CBank* bank = element != nullptr ? element->GetBank() : nullptr;
        const int32_t index = element != nullptr ? element->GetIndex() : 0;
        // A missing texture, world, script owner, package, picture element, or a failed load or
        // lock all fall back to copying the source file.
        if (bank == nullptr || !bank->LoadElement(index, 0) || !bank->LockElement(index))
            return ExportTexture(nullptr, nullptr, source, destination, keepExisting);
        if (element->GetSurface() == nullptr) {
            // The lock succeeded above, so it is released before the fallback copy.
            bank->UnlockElement(index);
            return ExportTexture(nullptr, nullptr, source, destination, keepExisting);
        }
        const int32_t done =
            ExportTexture(ImageFormatsOf(owner->m_interpretor), element->GetSurface(), source, destination, keepExisting);
        // The bank lock is held through the whole write and released only after it.
        bank->UnlockElement(index);
        return done;
    } catch (...) {
        // Any exception becomes 0, which the engine reads as a failed export.
        return 0;
    }
}

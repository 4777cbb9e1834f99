// The image file layer: the format base with its target conversion, the
// format manager and the image file front (graphics2d/image_file.h).
#include "graphics2d/image_file.h"
#include "graphics2d/image_byte_source.h"

#include "graphics2d/pixel_format.h"
#include "runtime/base/os_strings.h"
#include "runtime/io/buffered_file_stream.h"
#include "runtime/io/file_replace.h"
#include "runtime/io/file_stream.h"
#include "runtime/io/os_file.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Marks a cache cell whose colour has not been looked up yet; every one of the 65536 cells starts
// with it. A cell that holds a real index of this value is looked up again on each use, and the
// nearest-colour search still answers.
constexpr uint8_t kUnknownIndex = 253;

// The entry with the smallest sum of absolute differences of red, green and
// blue; the first such entry wins and an exact match ends the search.
uint8_t NearestEntry(const LogPalette256& palette, int red, int green, int blue) {
    // The starting distance lies above any possible sum (at most 3 × 255 = 765), so the first
    // entry is always taken first. Example: entries (0,0,0) and (250,10,10) with colour (255,0,0)
    // give 255 and 5+10+10 = 25, so index 1 wins. With a count of 0 the loop does not run and 0 is
    // returned.
    int best = 0, bestDistance = 1 << 30;
    // Only the 256 entries the structure holds are searched, even if the count says more.
    const int count = palette.count > 256 ? 256 : palette.count;
    for (int i = 0; i < count; ++i) {
        const PaletteEntry& e = palette.entries[i];
        const int distance = std::abs(e.red - red) + std::abs(e.green - green) + std::abs(e.blue - blue);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return static_cast<uint8_t>(best);
}

// Keeps the top 5, 6 and 5 bits of red, green and blue. Example: (255,128,7) gives 31<<11 | 32<<5
// | 0 = 64512. The key is at most 65535, so it always indexes the 65536-byte cache.
uint32_t Key565(int red, int green, int blue) {
    return static_cast<uint32_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

// Counts must match, and then red, green and blue of each entry up to 256; no other field of an
// entry is compared.
bool SameColours(const LogPalette256& a, const LogPalette256& b) {
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count && i < 256; ++i)
        if (a.entries[i].red != b.entries[i].red || a.entries[i].green != b.entries[i].green ||
            a.entries[i].blue != b.entries[i].blue)
            return false;
    return true;
}

// The only depths SetTargetFormat accepts.
bool IsTargetDepth(int32_t depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

}  // namespace

// Maps a depth to its bit in a format's writable-depth mask. Any other depth gives 0, so
// SaveFile's mask test rejects it.
uint32_t WriteDepthBit(int32_t depth) {
    switch (depth) {
        case 8: return kWriteDepth8;
        case 15: return kWriteDepth15;
        case 16: return kWriteDepth16;
        case 24: return kWriteDepth24;
        case 32: return kWriteDepth32;
        default: return 0;
    }
}

// An 8-bit writer reads all 256 entries (the BMP writer copies entries 0 to 255), so a shorter
// palette is refused.
bool IsFullPalette(const LogPalette256* palette) { return palette != nullptr && palette->count >= 256; }

// ---- CImageFormat ----

CImageFormat::CImageFormat(int32_t text1, int32_t text2, int32_t text3) : m_text{text1, text2, text3} {}

// The tables and both palettes belong to the format and are freed with it.
CImageFormat::~CImageFormat() {
    DropTables();
    delete m_palette;
    delete m_targetPalette;
}

// Prototypes and instances are both freed through this, by the manager and by CImageFile.
void CImageFormat::Release() { delete this; }

static int LoadTextId(int32_t id, char* buffer, int size) {
    if (buffer == nullptr || id == 0)
        return 0;
    return OsLoadString(static_cast<unsigned>(id), buffer, size);
}

int CImageFormat::LoadText1(char* buffer, int size) { return LoadTextId(m_text[0], buffer, size); }
int CImageFormat::LoadText2(char* buffer, int size) { return LoadTextId(m_text[2], buffer, size); }
int CImageFormat::LoadText3(char* buffer, int size) { return LoadTextId(m_text[1], buffer, size); }

int32_t CImageFormat::WriteImage(COutStream*, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                                 const LogPalette256*) {
    return kImageNotSupported;
}

// The whole image, from the origin, is reported as the frame.
void CImageFormat::GetFrameRect(CRect* rect) {
    rect->left = 0;
    rect->top = 0;
    rect->right = m_width;
    rect->bottom = m_height;
}

int32_t CImageFormat::SetGeometry(int64_t width, int64_t height, int32_t depth) {
    // Depth is rounded up to whole bytes: 8 gives 1, 15 and 16 give 2, 24 gives 3, 32 gives 4.
    // Both limits are checked in 64 bits before the int32 fields are set, and on failure nothing
    // changes.
    const int64_t bytesPerPixel = (depth + 1) / 8;
    if (width * height * bytesPerPixel > kImageMaxPixelBytes || width * bytesPerPixel > INT32_MAX / 2)
        return kImageOutOfMemory;
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    m_depth = depth;
    m_bytesPerPixel = static_cast<int32_t>(bytesPerPixel);
    m_rowBytes = static_cast<int32_t>(width * bytesPerPixel);
    return kImageOk;
}

LogPalette256* CImageFormat::MakePalette() {
    // Created on the first call only, value-initialised with a count of 256; later calls return
    // the same object, which palette readers then fill.
    if (m_palette == nullptr) {
        m_palette = new (std::nothrow) LogPalette256();
        if (m_palette != nullptr) {
            m_palette->version = kPaletteVersion;
            m_palette->count = 256;
        }
    }
    return m_palette;
}

// Pointers are reset so that a later DropTables or BuildTables does not free them twice.
void CImageFormat::DropTables() {
    delete[] m_indexMap;
    delete[] m_colourCache;
    delete m_sourceColours;
    m_indexMap = m_colourCache = nullptr;
    m_sourceColours = nullptr;
}

// Depth 15 to 32: rows are delivered at that depth. Depth 8 needs a palette
// of at most 256 entries; the image's own palette on an 8-bit image means
// plain copies. Anything else: kImageBadArguments.
int32_t CImageFormat::SetTargetFormat(int32_t depth, const LogPalette256* palette) {
    // A direct-colour target needs no palette, so any earlier target palette is dropped.
    if (!IsTargetDepth(depth))
        return kImageBadArguments;
    if (depth != 8) {
        m_targetDepth = depth;
        m_targetBytesPerPixel = (depth + 1) / 8;
        delete m_targetPalette;
        m_targetPalette = nullptr;
        return BuildTables();
    }
    if (palette == nullptr || palette->count > 256)
        return kImageBadArguments;
    m_targetDepth = 8;
    m_targetBytesPerPixel = 1;
    // This compares pointers, not colours. An 8-bit image given its own palette object gets
    // indices passed through unchanged, with no table and no conversion.
    if (m_depth == 8 && palette == m_palette) {
        DropTables();
        delete m_targetPalette;
        m_targetPalette = nullptr;
        m_convert = 0;
        return kImageOk;
    }
    // The caller's palette is copied by value, so it need not outlive the call. The changed flag
    // is raised when the copy is first made or the colours differ, and BuildTables clears it.
    if (m_targetPalette == nullptr) {
        m_targetPalette = new (std::nothrow) LogPalette256();
        if (m_targetPalette == nullptr)
            return kImageOutOfMemory;
        m_targetPaletteChanged = 1;
    } else if (!SameColours(*m_targetPalette, *palette)) {
        m_targetPaletteChanged = 1;
    }
    *m_targetPalette = *palette;
    return BuildTables();
}

// Builds at most one of three tables, chosen by source and target depth. Conversion is on when the
// depths differ, or for 8 to 8 when a map is needed.
int32_t CImageFormat::BuildTables() {
    DropTables();
    m_convert = m_targetDepth != m_depth;
    // For 8 to 8, each of the 256 source indices is mapped once to its nearest target entry. With
    // no own palette, or identical colours, no map is built and rows are copied.
    if (m_depth == 8 && m_targetDepth == 8) {
        const LogPalette256* own = m_palette;
        if (own == nullptr || SameColours(*own, *m_targetPalette))
            return kImageOk;
        m_indexMap = new (std::nothrow) uint8_t[256];
        if (m_indexMap == nullptr)
            return kImageOutOfMemory;
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = own->entries[i];
            m_indexMap[i] = NearestEntry(*m_targetPalette, e.red, e.green, e.blue);
        }
        m_convert = 1;
    } else if (m_targetDepth == 8) {
        m_colourCache = new (std::nothrow) uint8_t[65536];
        if (m_colourCache == nullptr)
            return kImageOutOfMemory;
        // Every cell starts unknown. The loop below then stores the exact colours of the target
        // palette.
        std::memset(m_colourCache, kUnknownIndex, 65536);
        // Entered from the last entry down, so that the first of the entries
        // sharing a key holds it, as the nearest-colour search would answer.
        for (int i = (m_targetPalette->count < 256 ? m_targetPalette->count : 256) - 1; i >= 0; --i) {
            const PaletteEntry& e = m_targetPalette->entries[i];
            m_colourCache[Key565(e.red, e.green, e.blue)] = static_cast<uint8_t>(i);
        }
    } else if (m_depth == 8) {
        m_sourceColours = new (std::nothrow) CSharedPalette();
        if (m_sourceColours == nullptr)
            return kImageOutOfMemory;
        m_sourceColours->version = kPaletteVersion;
        m_sourceColours->count = 256;
        if (m_palette != nullptr)
            std::memcpy(m_sourceColours->entries, m_palette->entries, sizeof m_palette->entries);
    }
    m_targetPaletteChanged = 0;
    return kImageOk;
}

// The path is chosen by which table BuildTables made: index map, colour cache, or the general
// converter.
void CImageFormat::ConvertPixels(const uint8_t* row, uint8_t* destination, int32_t count) {
    if (m_indexMap != nullptr) {
        for (int32_t x = 0; x < count; ++x)
            destination[x] = m_indexMap[row[x]];
        return;
    }
    // Describes one row of count pixels at the image's depth for the pixel routines.
    PixelDescriptor source;
    InitPixelDescriptor(&source, m_depth, count, 1, const_cast<uint8_t*>(row), count * m_bytesPerPixel, false,
                        m_sourceColours);
    if (m_colourCache != nullptr) {
        const PixelRoutineTable& routines = *source.routines;
        for (int32_t x = 0; x < count; ++x) {
            const uint32_t colour = routines.getPixel(&source, x, 0);
            // The value from getPixel is unpacked as red in the low byte, green in the next, blue
            // in the third.
            const int red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
            uint8_t& cell = m_colourCache[Key565(red, green, blue)];
            // The first pixel of a key pays for the search; later pixels with the same key reuse
            // the cell.
            if (cell == kUnknownIndex)
                cell = NearestEntry(*m_targetPalette, red, green, blue);
            destination[x] = cell;
        }
        return;
    }
    PixelDescriptor target;
    InitPixelDescriptor(&target, m_targetDepth, count, 1, destination, count * m_targetBytesPerPixel, false,
                        nullptr);
    // With no table, the pixel library converts the row from the image's depth to the target
    // depth.
    source.routines->convertFrom(&target, 0, 0, count * m_targetBytesPerPixel, &source, 0, 0, count, 1);
}

// For 32-bit images the row is changed in place. This is meant for scratch rows, such as the one
// ReadImage fills.
void CImageFormat::PutRow(uint8_t* row, uint8_t* destination, uint8_t* mask) {
    if (m_depth == 32) {
        for (int32_t x = 0; x < m_width; ++x) {
            // The fourth byte goes to the mask only when a mask is given and m_alpha is set. It is
            // zeroed either way, so it never reaches the delivered pixel.
            if (mask != nullptr && m_alpha)
                mask[x] = row[4 * x + 3];
            row[4 * x + 3] = 0;
        }
    }
    // When a format decodes straight into the destination, row and destination are the same and no
    // copy is needed.
    if (m_convert)
        ConvertPixels(row, destination, m_width);
    else if (row != destination)
        std::memcpy(destination, row, m_rowBytes);
}

// Unlike PutRow, this handles a run of count pixels and never changes the source.
void CImageFormat::PutPixels(const uint8_t* pixels, int32_t count, uint8_t* destination) {
    if (m_depth != 32) {
        if (m_convert)
            ConvertPixels(pixels, destination, count);
        else
            std::memcpy(destination, pixels, static_cast<size_t>(count) * m_bytesPerPixel);
        return;
    }
    // 32-bit pixels lose their fourth byte on the way, in pieces through a
    // small buffer so that the source stays untouched.
    uint8_t piece[256 * 4];
    while (count > 0) {
        const int32_t n = count < 256 ? count : 256;
        std::memcpy(piece, pixels, static_cast<size_t>(n) * 4);
        for (int32_t x = 0; x < n; ++x)
            piece[4 * x + 3] = 0;
        if (m_convert)
            ConvertPixels(piece, destination, n);
        else
            std::memcpy(destination, piece, static_cast<size_t>(n) * 4);
        pixels += 4 * n;
        // The destination advances by target bytes: 256 pixels advance 256 bytes at 8 bits, or 768
        // at 24.
        destination += n * TargetBytesPerPixel();
        count -= n;
    }
}

// ---- CImageFormatManager ----

int32_t CImageFormatManager::Init() {
    // Releases any earlier prototypes, so Init may be called again.
    Clear();
    // The array is value-initialised to null. A factory that fails leaves its slot null, and Clear
    // and DetectFormat skip null slots.
    m_formats = new (std::nothrow) CImageFormat*[kFormatCount]();
    if (m_formats == nullptr)
        return kImageOutOfMemory;
    // Probe order: BMP, JPEG, PNG, TGA, ANM, FLI, PCX.
    m_formats[0] = NewBmpFormat();
    m_formats[1] = NewJpegFormat();
    m_formats[2] = NewPngFormat();
    m_formats[3] = NewTgaFormat();
    m_formats[4] = NewAnmFormat();
    m_formats[5] = NewFliFormat();
    m_formats[6] = NewPcxFormat();
    return kImageOk;
}

// Does nothing before Init or after an earlier Clear.
void CImageFormatManager::Clear() {
    if (m_formats == nullptr)
        return;
    for (int i = 0; i < kFormatCount; ++i)
        if (m_formats[i] != nullptr)
            m_formats[i]->Release();
    delete[] m_formats;
    m_formats = nullptr;
}

CImageFormat* CImageFormatManager::GetPrototype(int position) const {
    if (m_formats == nullptr || position < 0 || position >= kFormatCount)
        return nullptr;
    return m_formats[position];
}

// The position is restored, so probing consumes nothing and ReadHeader starts where the image
// does. With fewer than 4 bytes it returns 0 and leaves the bytes zeroed.
int ReadImageProbeBytes(CStream* stream, ImageProbeBytes* head) {
    *head = ImageProbeBytes{};
    const int32_t start = stream->Tell();
    int32_t got = 0;
    stream->ReadCounted(head->bytes, kImageProbeBytes, &got);
    stream->Seek(start, 0);
    if (got < 4)
        return 0;
    head->length = got;
    head->firstWord = LoadLE32(head->bytes);
    return 1;
}

// On entry, *from is the first position tried. On return it is the position of the format that
// accepted, so a caller resuming at *from + 1 skips that format.
CImageFormat* CImageFormatManager::DetectFormat(CStream* stream, int* from) {
    if (m_formats == nullptr || stream == nullptr)
        return nullptr;
    ImageProbeBytes head;
    if (!ReadImageProbeBytes(stream, &head))
        return nullptr;
    // A format that accepts but cannot be made hands over to the later ones.
    for (int i = from != nullptr ? *from : 0; i < kFormatCount; ++i) {
        if (m_formats[i] == nullptr || !m_formats[i]->Probe(head))
            continue;
        if (from != nullptr)
            *from = i;
        if (CImageFormat* found = m_formats[i]->CreateInstance())
            return found;
    }
    return nullptr;
}

// ---- CImageFile ----

CImageFile::~CImageFile() {
    Close();
    ReleaseFormat();
}

void CImageFile::ReleaseFormat() {
    if (m_format != nullptr)
        m_format->Release();
    m_format = nullptr;
}

void CImageFile::DropInput() {
    if (m_ownsInput)
        delete m_input;
    m_input = nullptr;
    m_ownsInput = 0;
}

// With no name, the result tells whether a stream is already open. A stream opened here is owned,
// and DropInput deletes it.
int32_t CImageFile::OpenFile(const char* name) {
    if (name == nullptr || *name == 0)
        return m_input != nullptr ? kImageStreamOpen : kImageNoSource;
    if (m_input != nullptr)
        return kImageStreamOpen;
    CFileStream* file = new (std::nothrow) CFileStream();
    if (file == nullptr)
        return kImageOutOfMemory;
    if (file->Open(name) != 0) {
        delete file;
        return kImageCannotOpen;
    }
    m_input = file;
    m_ownsInput = 1;
    return Prepare();
}

// An attached stream stays the caller's; DropInput only forgets it.
int32_t CImageFile::AttachStream(CStream* stream) {
    if (m_input != nullptr)
        return kImageStreamOpen;
    if (stream == nullptr)
        return kImageNoSource;
    m_input = stream;
    m_ownsInput = 0;
    return Prepare();
}

// Finds the format and reads the header. A format chosen beforehand must
// accept the first four bytes and is the only one tried; a detected format
// whose header is not valid (5) hands over to the later formats, so that a
// file one format's probe wrongly accepts can still be read by its own.
int32_t CImageFile::Prepare() {
    // Saved so each later format reads from the same place.
    const int32_t start = m_input->Tell();
    int32_t status = kImageNotRecognised;
    // A format set beforehand, such as by CreateFormatById, is released on failure, so the next
    // attempt detects again.
    if (m_format != nullptr) {
        ImageProbeBytes head;
        if (ReadImageProbeBytes(m_input, &head) && m_format->Probe(head)) {
            status = m_format->ReadHeader(m_input);
            if (status == kImageOk && m_format->GetDepth() < 8)
                status = kImageBelow8Bits;
        }
        if (status != kImageOk)
            ReleaseFormat();
    } else {
        // DetectFormat moves from to the accepting position, and ++from resumes after it. Example:
        // if BMP (0) accepts but its header is not recognised, the stream is sought back and the
        // search resumes at 1. Any other failure ends the search with its status.
        for (int from = 0; from < CImageFormatManager::kFormatCount; ++from) {
            m_format = m_manager != nullptr ? m_manager->DetectFormat(m_input, &from) : nullptr;
            if (m_format == nullptr)
                break;
            status = m_format->ReadHeader(m_input);
            if (status == kImageOk && m_format->GetDepth() < 8)
                status = kImageBelow8Bits;
            if (status == kImageOk)
                break;
            ReleaseFormat();
            m_input->Seek(start, 0);
            if (status != kImageNotRecognised)
                break;
        }
    }
    // On failure the input is dropped (deleted if owned), so a new source can be opened.
    if (status != kImageOk)
        DropInput();
    return status;
}

// The new instance is made before the old one is released, so a failed creation keeps the current
// format. Returns 1 on success, 0 otherwise.
int CImageFile::CreateFormatById(uint32_t id) {
    for (int i = 0; m_manager != nullptr && i < CImageFormatManager::kFormatCount; ++i) {
        CImageFormat* prototype = m_manager->GetPrototype(i);
        if (prototype != nullptr && prototype->GetId() == id) {
            CImageFormat* format = prototype->CreateInstance();
            if (format == nullptr)
                return 0;
            ReleaseFormat();
            m_format = format;
            return 1;
        }
    }
    return 0;
}

// Width and height must match the header exactly. A depth of 0 keeps the image's depth, and 8 bits
// with no palette uses the format's palette.
int32_t CImageFile::PrepareRead(int32_t width, int32_t height, int32_t depth, const LogPalette256* palette) {
    if (m_format == nullptr || m_input == nullptr)
        return kImageNothingOpen;
    if (width != m_format->GetWidth() || height != m_format->GetHeight())
        return kImageSizeMismatch;
    if (depth == 0)
        depth = m_format->GetDepth();
    if (depth == 8 && palette == nullptr)
        palette = m_format->GetPalette();
    const int32_t status = m_format->SetTargetFormat(depth, palette);
    if (status != kImageOk)
        return status;
    // Only Close clears this.
    m_prepared = 1;
    return kImageOk;
}

int32_t CImageFile::Read(uint8_t* destination, int32_t width, int32_t height, int32_t depth, int32_t pitch,
                         const LogPalette256* palette, uint8_t* mask) {
    if (m_format == nullptr || m_input == nullptr)
        return kImageNothingOpen;
    // Once prepared, the width, height, depth and palette of later calls are not used.
    if (!m_prepared) {
        const int32_t status = PrepareRead(width, height, depth, palette);
        if (status != kImageOk)
            return status;
    }
    if (destination == nullptr)
        return kImageBadArguments;
    return m_format->ReadImage(m_input, destination, pitch, mask);
}

// Needs an earlier Read or PrepareRead to have set the target format.
int32_t CImageFile::ReadFrame(uint8_t* destination, int32_t pitch, int32_t frame) {
    if (!m_prepared || m_format == nullptr)
        return kImageNotPrepared;
    if (!m_format->HasFrames())
        return kImageNotSupported;
    const int32_t last = m_format->GetFrameCount() - 1;
    if (last < 0)
        return kImageNoMoreFrames;
    // Example: with 4 frames, a request for frame 9 reads frame 3.
    if (frame > last)
        frame = last;
    // The current frame is the last one read (-1 before the first): the
    // frames after it up to the wanted one are read, or, for an earlier
    // frame, all from the first again.
    int32_t current = m_format->GetCurrentFrame();
    if (frame < current) {
        m_format->Rewind();
        current = -1;
    }
    int32_t status = kImageOk;
    // Each frame is read into the same destination, and the last one read stays. Example: current
    // 1 and frame 3 reads frames 2 and 3. Current 3 and frame 1 rewinds, then reads 0 and 1. A
    // frame equal to the current one reads nothing.
    for (int32_t i = current + 1; i <= frame && status == kImageOk; ++i)
        status = m_format->ReadImage(m_input, destination, pitch, nullptr);
    return status;
}

void CImageFile::Rewind() {
    if (m_format != nullptr && m_format->HasFrames())
        m_format->Rewind();
}

// The format's end calls come before the streams are deleted, because they receive them. The
// format itself is kept, so Prepare tries only it on the next source.
void CImageFile::Close() {
    m_prepared = 0;
    if (m_format != nullptr) {
        m_format->EndWrite(m_output);
        m_format->EndRead(m_input);
    }
    if (m_ownsOutput)
        delete m_output;
    m_output = nullptr;
    m_ownsOutput = 0;
    DropInput();
}

// Checked in order: a format, the arguments, the depth in the writable mask, write support, and
// the palette.
int32_t CImageFile::SaveFile(const char* name, const uint8_t* pixels, int32_t width, int32_t height, int32_t depth,
                             int32_t pitch, const LogPalette256* palette) {
    if (m_format == nullptr)
        return kImageNotPrepared;
    if (name == nullptr || *name == 0 || pixels == nullptr || width < 1 || height < 1)
        return kImageBadArguments;
    if ((m_format->GetWriteDepths() & WriteDepthBit(depth)) == 0)
        return kImageDepthNotWritable;
    if (!m_format->CanWriteImage())
        return kImageNotSupported;
    // Checked before anything is created: an 8-bit image needs its palette.
    if (depth == 8 && !IsFullPalette(palette))
        return kImageNoPalette;

    // A failed save leaves an existing picture as it was.
    CReplacementFile target(name, "img");
    // Without a handle for the new file, nothing has been written.
    const FileHandle handle = target.TakeFile();
    if (handle == kNoFileHandle)
        return kImageCannotCreate;
    // WriteTo closes the handle on every path, so returning early here only leaves the replacement
    // unapplied.
    const int32_t status = WriteTo(handle, pixels, width, height, depth, pitch, palette);
    if (status != kImageOk)
        return status;
    return target.Replace() == 0 ? kImageOk : kImageCannotCreate;
}

// Writes the image through `handle` and closes it, whatever the outcome.
int32_t CImageFile::WriteTo(FileHandle handle, const uint8_t* pixels, int32_t width, int32_t height, int32_t depth,
                            int32_t pitch, const LogPalette256* palette) {
    // The handle is closed on this path too, as on every other.
    CBufferedFileStream* stream = new (std::nothrow) CBufferedFileStream();
    if (stream == nullptr) {
        CloseFileHandle(handle);
        return kImageOutOfMemory;
    }
    // The stream buffers 4096 bytes, so Flush pushes the last bytes out; a failed flush counts as
    // a failed write.
    stream->AttachHandle(handle, 4096);
    int32_t status = m_format->WriteImage(stream, pixels, width, height, depth, pitch, palette);
    if (status == kImageOk && stream->Flush() != 0)
        status = kImageWriteFailed;
    delete stream;
    // The handle is closed here, after the stream that used it has been deleted.
    CloseFileHandle(handle);
    return status;
}

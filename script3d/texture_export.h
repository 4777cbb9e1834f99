#pragma once
// The texture export of worlds: when a scene is saved with its files, the
// engine hands every texture to place in the texture folder to the world's
// export callback (L3DWorld::FileCopyCallback). A texture whose image the
// application package holds (an image of the picture bank named as the
// texture less its extension) is written from that image, by the format of
// the destination's extension: ".jpg" or ".jpeg" JPEG, ".bmp" BMP, anything
// else PNG, the destination then ending in ".png". Any other texture has its
// file copied. With keep-existing set an existing destination is left alone.
#include <cstdint>
#include <string>

class CImageFormatManager;
class CSurface;
class LTexture;

// The engine world's callback: (texture, texture name, destination,
// keep-existing, source file); non-zero on success. The world's script
// owner gives the package and the image formats.
int32_t ExportWorldTexture(LTexture* texture, const char* name, const char* destination, int32_t keepExisting,
                           const char* source);

// The destination an image is written to: the path itself for ".jpg",
// ".jpeg", ".bmp" and ".png" (any case), else with its extension replaced
// by ".png" (added when it has none).
std::string ImageExportPath(const char* destination);

// The export of one texture: `image` is the packaged image (null: the source
// file is copied). `written` receives the path written (or copied to).
int32_t ExportTexture(CImageFormatManager* formats, const CSurface* image, const char* source,
                      const char* destination, int32_t keepExisting, std::string* written = nullptr);

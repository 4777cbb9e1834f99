// A QuickTime media layer of our own, named as the outside one, for the QTime
// tests under Wine. It shows nothing: each entry the binding resolves logs
// its call to the file named by TW_TEST_QT_LOG, movies are 10 s at time
// scale 600 and a 320 x 240 box, and the controller passes every action
// through the installed filter first, as the real one does. A movie whose
// file name holds "video" has an enabled video track (media time scale
// 2997); atom containers keep their atoms as type, size and data in a
// handle; the effect dialog ends as TW_TEST_QT_DIALOG says ("confirm",
// "cancel", "error"; "nolist": no effects), and the open-file dialog
// chooses TW_TEST_QT_CHOSEN when set.
#include "media/win32/quicktime_records.h"
#include "standin_log.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using ActionFilter = unsigned char(__cdecl*)(void* controller, short action, void* params, LONG_PTR refCon);

// An off-screen pixel buffer handed out as a graphics world and, through GetGWorldPixMap, as its
// own pixel map, so the pixel-map calls cast the same pointer back to World.
struct World {
    int width, height;
    // Bytes per row, padded to a multiple of 4 by QTNewGWorld; pixels holds rowBytes times height
    // bytes.
    long rowBytes;
    std::string pixels;
};
// Made by NewTrackMedia or, for a movie opened from a "video" file, by NewMovieFromFile; duration
// grows with each AddMediaSample.
struct Media {
    unsigned long type;
    long scale;
    long duration = 0;
};
// duration grows with each InsertMediaIntoTrack; width and height keep the 16.16 values given, so
// 320 pixels is 320 << 16.
struct Track {
    long width, height;  // 16.16
    Media* media = nullptr;
    long duration = 0;
};
// time moves only by controller action 12 and rate only by action 8; world is set by
// SetMovieGWorld and drawn into by MoviesTask; video is set only by NewMovieFromFile for file
// number 2, and DisposeMovie frees it with its media.
struct Movie {
    std::string path;
    long time = 0;
    long rate = 0;
    World* world = nullptr;
    int tasks = 0;
    Track* video = nullptr;
};
// NewMovieController builds it from the movie alone, so there is no filter, volume starts at 256
// and looping at 0 until actions 14 and 21 change them.
struct Controller {
    Movie* movie;
    ActionFilter filter = nullptr;
    LONG_PTR refCon = 0;
    long looping = 0;
    long volume = 256;
};

// Reads the name bytes as a NUL-terminated path; NativePathNameToFSSpec zero-fills the spec before
// writing, so the string ends inside the spec.
std::string PathOf(const QtFileSpec* spec) { return reinterpret_cast<const char*>(spec->name); }

// Takes the code's bytes from the high one down, so the log shows its four characters in order.
std::string CodeOf(unsigned long code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// Returns an empty string when the variable is unset, so callers treat unset and empty alike.
std::string Setting(const char* name) {
    char value[MAX_PATH] = {};
    return GetEnvironmentVariableA(name, value, sizeof value) > 0 ? value : "";
}

}  // namespace

// extern "C" keeps the exported names free of C++ decoration, so the binding finds each entry by
// its plain name.
#define EXPORT extern "C" __declspec(dllexport)

EXPORT short __cdecl InitializeQTML(long flags) {
    Log("init " + std::to_string(flags));
    return 0;
}
EXPORT void __cdecl TerminateQTML() { Log("terminate"); }
EXPORT short __cdecl EnterMovies() {
    Log("enter");
    return 0;
}
EXPORT void __cdecl ExitMovies() { Log("exit"); }
// The returned int serves only as a port handle for DestroyPortAssociation to delete; the log
// records whether a real window was passed.
EXPORT void* __cdecl CreatePortAssociation(void* window, void*, long flags) {
    Log(std::string(IsWindow(static_cast<HWND>(window)) ? "port " : "port without window ") + std::to_string(flags));
    return new int(0);
}
EXPORT void __cdecl DestroyPortAssociation(void* port) {
    Log("no port");
    delete static_cast<int*>(port);
}
EXPORT void __cdecl MacSetPort(void*) {}
// Gives the path the room of name and spare together; snprintf cuts a longer path and still
// terminates it.
EXPORT short __cdecl NativePathNameToFSSpec(char* path, QtFileSpec* spec, long) {
    std::memset(spec, 0, sizeof *spec);
    std::snprintf(reinterpret_cast<char*>(spec->name), sizeof spec->name + sizeof spec->spare, "%s", path);
    return 0;
}
EXPORT short __cdecl OpenMovieFile(const QtFileSpec* spec, short* file, signed char permission) {
    const std::string path = PathOf(spec);
    // The logged length lets a test see whether a long path reached the layer whole.
    Log("open " + path + " (" + std::to_string(path.size()) + ") " + std::to_string(permission));
    // A missing file fails here before any file number is set; otherwise 2 marks a path holding
    // "video", so NewMovieFromFile adds a video track, and 1 marks any other path.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return -43;
    *file = path.find("video") != std::string::npos ? 2 : 1;
    return 0;
}
EXPORT short __cdecl NewMovieFromFile(void** handle, short file, short*, unsigned char*, short flags, unsigned char*) {
    Log("movie " + std::to_string(flags));
    auto* movie = new Movie;
    if (file == 2) {
        // Size 320 x 240 in 16.16; media and track both last 6000 units, which at the media scale
        // of 2997 is just over 2 s.
        movie->video = new Track{320 << 16, 240 << 16, new Media{0x76696465, 2997, 6000}, 6000};
    }
    *handle = movie;
    return 0;
}
EXPORT short __cdecl CloseMovieFile(short) {
    Log("close file");
    return 0;
}
// Frees the track and media that NewMovieFromFile made; movies from NewMovie, MCCut or MCCopy have
// no video, and for them only the Movie is freed.
EXPORT void __cdecl DisposeMovie(void* movie) {
    Log("dispose movie");
    if (Track* video = static_cast<Movie*>(movie)->video) {
        delete video->media;
        delete video;
    }
    delete static_cast<Movie*>(movie);
}
EXPORT void* __cdecl NewMovie(long flags) {
    Log("new movie " + std::to_string(flags));
    return new Movie;
}
// Writes the movie file and, as the layer does on this system, its
// resource companion.
EXPORT void* __cdecl FlattenMovieData(void*, long flags, const QtFileSpec* spec, unsigned long creator, short script,
                                       long fileFlags) {
    char line[128];
    std::snprintf(line, sizeof line, "flatten %ld %08lX %d %08lX", flags, creator, script, (unsigned long)fileFlags);
    Log(line);
    // Both files get the same four bytes, so a test can check that each exists after the call.
    for (const std::string& path : {PathOf(spec), PathOf(spec) + ".#res"})
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputs("moov", f);
            std::fclose(f);
        }
    // Each call returns a fresh movie with no link to the one passed in.
    return new Movie;
}
EXPORT long __cdecl GetMovieTimeScale(void*) { return 600; }
EXPORT long __cdecl GetMovieDuration(void*) { return 6000; }
EXPORT long __cdecl GetMovieTime(void* movie, void*) { return static_cast<Movie*>(movie)->time; }
EXPORT long __cdecl GetMoviePreferredRate(void*) { return 0x10000; }
EXPORT short __cdecl GetMoviesError() { return 0; }
EXPORT void __cdecl GetMovieBox(void*, QtRect* box) { *box = QtRect{0, 0, 240, 320}; }
// Only a video track: by media type "vide" (flags 5) or with the visual
// characteristic "vsnd" (flags 6).
EXPORT void* __cdecl GetMovieIndTrackType(void* movie, long index, unsigned long code, long flags) {
    // Code and flags must match as a pair; the right code with a different flags value finds
    // nothing.
    const bool video = (code == 0x76696465 && flags == 5) || (code == 0x76736E64 && flags == 6);
    // Only index 1 can match, and only in a movie that has a video track; every other case gives
    // null.
    return index == 1 && video ? static_cast<Movie*>(movie)->video : nullptr;
}
// A task slice "draws" the movie: every byte of its world becomes 0x40 plus
// the number of slices so far.
EXPORT void __cdecl MoviesTask(void* handle, long ms) {
    auto* movie = static_cast<Movie*>(handle);
    Log("task " + std::to_string(ms));
    // The count grows even when no world is set, so a world attached later shows every slice so
    // far: after three slices each byte reads 0x43.
    ++movie->tasks;
    if (movie->world != nullptr) movie->world->pixels.assign(movie->world->pixels.size(), char(0x40 + movie->tasks));
}
// Worlds wider than 4096 pixels are refused as out of memory.
EXPORT short __cdecl QTNewGWorld(void** world, unsigned long format, const QtRect* box, char** colours, void*, long) {
    if (box->right - box->left > 4096) return -108;
    char code[5] = {char(format >> 24), char(format >> 16), char(format >> 8), char(format), 0};
    // Format 8 takes 1 byte per pixel, the two named formats take 3 and 4, and every other format
    // takes 2; this size sets rowBytes below.
    const int bytes = format == 8 ? 1 : format == 0x32344247 ? 3 : format == 0x41524742 ? 4 : 2;
    std::string line = "world " + std::string(format == 8 ? "8" : code) + " " + std::to_string(box->right - box->left) +
                       "x" + std::to_string(box->bottom - box->top);
    if (colours != nullptr) {
        // Entry 1 of the table: its value and 8-bit red, green, blue.
        const auto* e = reinterpret_cast<const unsigned char*>(*colours) + 8 + 8;
        char entry[48];
        // Prints the second byte of the value field and the first byte of each colour field.
        std::snprintf(entry, sizeof entry, " table %d:%02X%02X%02X", e[1], e[2], e[4], e[6]);
        line += entry;
    }
    Log(line);
    auto* w = new World{box->right - box->left, box->bottom - box->top, 0, {}};
    // Rounds each row up to a multiple of 4 bytes: 5 pixels at 3 bytes make 15, and (15 + 3) & ~3
    // gives 16.
    w->rowBytes = (w->width * bytes + 3) & ~3L;
    w->pixels.assign(size_t(w->rowBytes) * w->height, '\0');
    *world = w;
    return 0;
}
EXPORT void __cdecl DisposeGWorld(void* world) {
    Log("dispose world");
    delete static_cast<World*>(world);
}
EXPORT void* __cdecl GetGWorldPixMap(void* world) { return world; }
EXPORT unsigned char __cdecl LockPixels(void*) { return 1; }
EXPORT void __cdecl UnlockPixels(void*) {}
// Valid while the world lives; the pixels stay zero until a MoviesTask with this world set fills
// them.
EXPORT char* __cdecl GetPixBaseAddr(void* world) { return &static_cast<World*>(world)->pixels[0]; }
EXPORT long __cdecl QTGetPixMapHandleRowBytes(void* world) { return static_cast<World*>(world)->rowBytes; }
EXPORT void __cdecl SetMovieGWorld(void* movie, void* world, void*) {
    Log(world != nullptr ? "movie into world" : "movie out of world");
    // A null world detaches the movie, so later task slices change no pixels.
    static_cast<Movie*>(movie)->world = static_cast<World*>(world);
}
// Handles: a pointer to the block, its size kept just before the block.
EXPORT char** __cdecl NewHandle(long size) {
    // The caller keeps this char** while SetHandleSize swaps the block under it, so a handle stays
    // the same pointer across resizes.
    auto** handle = new char*;
    char* block = new char[sizeof(long) + size_t(size)];
    *reinterpret_cast<long*>(block) = size;
    *handle = block + sizeof(long);
    return handle;
}
EXPORT void __cdecl DisposeHandle(char** handle) {
    // Steps back over the size prefix to free the whole allocation that NewHandle made.
    delete[] (*handle - sizeof(long));
    delete handle;
}
EXPORT long __cdecl GetHandleSize(char** handle) { return *reinterpret_cast<long*>(*handle - sizeof(long)); }
EXPORT void __cdecl SetHandleSize(char** handle, long size) {
    char** grown = NewHandle(size);
    // Copies only what both sizes hold: growing from 4 bytes to 20 keeps the 4 and leaves 16 unset
    // bytes for the caller to fill.
    std::memcpy(*grown, *handle, size_t(std::min(size, GetHandleSize(handle))));
    // After the swap the caller's handle owns the new block and grown owns the old one, which
    // DisposeHandle then frees.
    std::swap(*handle, *grown);
    DisposeHandle(grown);
}
EXPORT void __cdecl HLock(char**) {}
EXPORT void __cdecl HUnlock(char**) {}
EXPORT void* __cdecl NewMovieController(void* movie, const QtRect*, long flags) {
    Log("controller " + std::to_string(flags));
    return new Controller{static_cast<Movie*>(movie)};
}
EXPORT void __cdecl DisposeMovieController(void* controller) {
    Log("dispose controller");
    delete static_cast<Controller*>(controller);
}
EXPORT long __cdecl MCDoAction(void* handle, short action, void* params) {
    auto* c = static_cast<Controller*>(handle);
    // The installed filter sees every action first, with the controller and refCon; a nonzero
    // answer skips the action's effect and its answer.
    if (c->filter != nullptr && c->filter(handle, action, params, c->refCon)) {
        Log("action " + std::to_string(action) + " swallowed");
        return 0;
    }
    const LONG_PTR value = reinterpret_cast<LONG_PTR>(params);
    switch (action) {
    case 12:  // go to time (a time record)
    // Actions 29 and 30 also take a time record but are only logged; only 12 moves the movie's
    // time.
    case 29:
    case 30: {
        const auto* record = static_cast<const QtTimeRecord*>(params);
        if (action == 12) c->movie->time = long(record->value);
        Log("action " + std::to_string(action) + " " + std::to_string(long(record->value)) + "/" +
            std::to_string(record->scale));
        return 0;
    }
    // Queries write their answer into params and return before the final log line, so they leave
    // no trace in the log: 15 gives the volume that 14 stores, and 22 the looping that 21 stores.
    case 15: *static_cast<short*>(params) = short(c->volume); return 0;
    case 22: *static_cast<unsigned char*>(params) = (unsigned char)c->looping; return 0;
    case 35: *static_cast<unsigned char*>(params) = 0; return 0;
    case 39: *static_cast<long*>(params) = 0; return 0;
    // These actions pass their number in the params pointer itself, which value holds; the log
    // line below records it.
    case 8: c->movie->rate = long(value); break;
    case 14: c->volume = long(value); break;
    case 21: c->looping = long(value); break;
    default: break;
    }
    // Every action not answered above, known or not, is logged with its params read as a number.
    Log("action " + std::to_string(action) + " " + std::to_string(long(value)));
    return 0;
}
EXPORT long __cdecl MCSetActionFilterWithRefCon(void* handle, ActionFilter filter, LONG_PTR refCon) {
    Log("filter");
    // Replaces any earlier filter; a null filter turns filtering off, since MCDoAction tests for
    // null.
    static_cast<Controller*>(handle)->filter = filter;
    static_cast<Controller*>(handle)->refCon = refCon;
    return 0;
}
EXPORT long __cdecl MCClear(void*) {
    Log("clear");
    return 0;
}
EXPORT long __cdecl MCUndo(void*) {
    Log("undo");
    return 0;
}
EXPORT void* __cdecl MCCut(void*) {
    Log("cut");
    return new Movie;
}
EXPORT void* __cdecl MCCopy(void*) {
    Log("copy");
    return new Movie;
}
EXPORT long __cdecl MCPaste(void*, void* movie) {
    // A null movie means a paste from the scrap; every other movie is logged the same way.
    Log(movie == nullptr ? "paste scrap" : "paste movie");
    return 0;
}
EXPORT short __cdecl PutMovieOnScrap(void*, long flags) {
    Log("scrap " + std::to_string(flags));
    return 0;
}
EXPORT short __cdecl ConvertMovieToFile(void*, void*, const QtFileSpec* spec, unsigned long type, unsigned long creator,
                                        short script, short*, long, void*) {
    char line[96];
    std::snprintf(line, sizeof line, " %08lX %08lX %d", type, creator, script);
    Log("convert " + PathOf(spec) + line);
    return 0;
}
EXPORT short __cdecl DeleteMovieSegment(void*, long start, long duration) {
    Log("delete " + std::to_string(start) + " " + std::to_string(duration));
    return 0;
}
EXPORT short __cdecl InsertMovieSegment(void* from, void* into, long start, long duration, long at) {
    Log(std::string(from != into ? "insert " : "insert self ") + std::to_string(start) + " " + std::to_string(duration) +
        " at " + std::to_string(at));
    return 0;
}
EXPORT long __cdecl MCGetVisible(void*) { return 1; }
EXPORT long __cdecl MCSetVisible(void*, unsigned char visible) {
    Log("visible " + std::to_string(visible));
    return 0;
}
EXPORT long __cdecl MCSetControllerBoundsRect(void*, const QtRect* r) {
    char line[96];
    std::snprintf(line, sizeof line, "bounds %d %d %d %d", r->left, r->top, r->right, r->bottom);
    Log(line);
    return 0;
}
EXPORT long __cdecl MCIsPlayerEvent(void*, const void*) { return 0; }
// Every message becomes an event: WM_PAINT an update event (6), others 15.
EXPORT long __cdecl WinEventToMacEvent(const MSG* message, QtEvent* event) {
    // Only the kind of event is set; no other field of the event is written.
    event->what = message->message == WM_PAINT ? 6 : 15;
    return 0;
}
EXPORT short __cdecl QTSetDDObject(void*) {
    Log("direct draw");
    return 0;
}
EXPORT short __cdecl QTSetDDPrimarySurface(void*, unsigned long) {
    Log("primary surface");
    return 0;
}

// ---- editing: tracks, media and samples ----

EXPORT void* __cdecl NewMovieTrack(void*, long width, long height, short volume) {
    // Width and height arrive in 16.16 and are logged in whole pixels, so 320 << 16 logs as 320.
    Log("new track " + std::to_string(width >> 16) + "x" + std::to_string(height >> 16) + " volume " +
        std::to_string(volume));
    return new Track{width, height};
}
// The new media is stored in the track, so GetTrackMedia finds it afterwards; a second call
// replaces the pointer.
EXPORT void* __cdecl NewTrackMedia(void* track, unsigned long type, long scale, void*, unsigned long) {
    Log("new media " + CodeOf(type) + " " + std::to_string(scale));
    // Tracks made here live as long as the test process: the movie would own them.
    return static_cast<Track*>(track)->media = new Media{type, scale};
}
EXPORT short __cdecl BeginMediaEdits(void*) {
    Log("begin edits");
    return 0;
}
EXPORT short __cdecl EndMediaEdits(void*) {
    Log("end edits");
    return 0;
}
EXPORT long __cdecl GetTrackDuration(void* track) { return static_cast<Track*>(track)->duration; }
EXPORT void* __cdecl GetTrackMedia(void* track) { return static_cast<Track*>(track)->media; }
EXPORT long __cdecl GetMediaTimeScale(void* media) { return static_cast<Media*>(media)->scale; }
EXPORT long __cdecl GetMediaDuration(void* media) { return static_cast<Media*>(media)->duration; }
EXPORT void __cdecl GetTrackDimensions(void* track, long* width, long* height) {
    *width = static_cast<Track*>(track)->width;
    *height = static_cast<Track*>(track)->height;
}
EXPORT short __cdecl InsertMediaIntoTrack(void* track, long at, long mediaTime, long duration, long rate) {
    Log("insert media at " + std::to_string(at) + " from " + std::to_string(mediaTime) + " for " +
        std::to_string(duration) + " rate " + std::to_string(rate));
    // Summed across calls, so two inserts of 600 give a track duration of 1200.
    static_cast<Track*>(track)->duration += duration;
    return 0;
}
EXPORT short __cdecl GetMaxCompressionSize(void* world, const QtRect* box, short depth, unsigned long quality,
                                           unsigned long codec, void*, long* size) {
    // The size reported is the world's whole pixel buffer, rowBytes times height, the same byte
    // count that CompressImage copies.
    Log("largest " + CodeOf(codec) + " " + std::to_string(quality) + " " + std::to_string(box->right - box->left) +
        "x" + std::to_string(box->bottom - box->top) + " depth " + std::to_string(depth));
    *size = static_cast<World*>(world)->rowBytes * static_cast<World*>(world)->height;
    return 0;
}
// "Compresses" by copying the pixels; logs the first pixel and the last, as
// the world holds them (A, R, G, B).
EXPORT short __cdecl CompressImage(void* handle, const QtRect*, unsigned long quality, unsigned long codec,
                                   char** description, char* data) {
    const auto* world = static_cast<World*>(handle);
    const auto* bytes = reinterpret_cast<const unsigned char*>(world->pixels.data());
    // The offset of the last pixel at 4 bytes per pixel: a 320 x 240 world with rowBytes 1280
    // gives 1280 * 239 + 319 * 4 = 307196, and its four bytes end the buffer.
    const size_t last = size_t(world->rowBytes) * (world->height - 1) + size_t(world->width - 1) * 4;
    char line[96];
    std::snprintf(line, sizeof line, "compress %s %lu first %02X%02X%02X%02X last %02X%02X%02X%02X",
                  CodeOf(codec).c_str(), quality, bytes[0], bytes[1], bytes[2], bytes[3], bytes[last],
                  bytes[last + 1], bytes[last + 2], bytes[last + 3]);
    Log(line);
    std::memcpy(data, world->pixels.data(), world->pixels.size());
    auto* d = reinterpret_cast<QtImageDescription*>(*description);
    std::memset(d, 0, sizeof *d);
    // The description is zeroed and then given only its size, codec, dimensions and data size.
    d->size = sizeof *d;
    d->codecType = codec;
    d->width = short(world->width);
    d->height = short(world->height);
    d->dataSize = long(world->pixels.size());
    return 0;
}

// Atom containers: a handle holding, per atom, its type, its size and its
// data (sizes in this machine's order; the data as given).
EXPORT short __cdecl QTNewAtomContainer(char*** container) {
    *container = NewHandle(0);
    return 0;
}
EXPORT short __cdecl QTDisposeAtomContainer(char** container) {
    Log("dispose atoms");
    DisposeHandle(container);
    return 0;
}
EXPORT short __cdecl QTInsertChild(char** container, long parent, unsigned long type, long id, short index, long size,
                                   const void* data, long* atom) {
    // Only a top-level atom with id 1 at index 0 is kept; any other placement fails and leaves the
    // container unchanged.
    if (parent != 0 || id != 1 || index != 0) return -50;
    const long at = GetHandleSize(container);
    // Each atom adds 8 header bytes, so a 4-byte atom appended to an empty container grows it to
    // 12.
    SetHandleSize(container, at + 8 + size);
    std::memcpy(*container + at, &type, 4);
    std::memcpy(*container + at + 4, &size, 4);
    std::memcpy(*container + at + 8, data, size_t(size));
    // An atom reference is its offset plus 1, so the first atom is 1 and 0 stays free to mean
    // none; a second atom after a 4-byte one is 13.
    if (atom != nullptr) *atom = at + 1;
    return 0;
}
EXPORT long __cdecl QTFindChildByIndex(char** container, long parent, unsigned long type, short index, long*) {
    // Walks the atoms in order and stops at the first of the given type; a parent other than 0 or
    // an index other than 1 searches nothing and gives 0.
    for (long at = 0; parent == 0 && index == 1 && at + 8 <= GetHandleSize(container);) {
        unsigned long t;
        long size;
        std::memcpy(&t, *container + at, 4);
        std::memcpy(&size, *container + at + 4, 4);
        if (t == type) return at + 1;
        at += 8 + size;
    }
    return 0;
}
EXPORT short __cdecl QTCopyAtomDataToPtr(char** container, long atom, unsigned char, long max, void* data, long* size) {
    long held;
    // The atom minus 1 is its offset; the size sits 4 bytes in and the data 8 bytes in.
    std::memcpy(&held, *container + atom - 1 + 4, 4);
    *size = std::min(held, max);
    std::memcpy(data, *container + atom - 1 + 8, size_t(*size));
    return 0;
}
// Each atom as type=hex data.
static std::string AtomsOf(char** container) {
    // Reads the layout that QTInsertChild writes, so the log shows each atom's data byte for byte.
    std::string text;
    for (long at = 0; at + 8 <= GetHandleSize(container);) {
        unsigned long type;
        long size;
        std::memcpy(&type, *container + at, 4);
        std::memcpy(&size, *container + at + 4, 4);
        text += " " + CodeOf(type) + "=";
        for (long i = 0; i < size; ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", (unsigned char)(*container)[at + 8 + i]);
            text += hex;
        }
        at += 8 + size;
    }
    return text;
}

EXPORT short __cdecl AddMediaSample(void* media, char** data, long offset, unsigned long size, long duration,
                                    char** description, long samples, short flags, long*) {
    const auto* d = reinterpret_cast<const QtImageDescription*>(*description);
    char line[160];
    std::snprintf(line, sizeof line, "sample %lu for %ld; %s %lu/%lu %dx%d %ld dpi %d frame; %ld %ld %d",
                  size, duration, CodeOf(d->codecType).c_str(), d->temporalQuality, d->spatialQuality, d->width,
                  d->height, d->hResolution >> 16, d->frameCount, offset, samples, flags);
    // The atoms in data are logged for one codec type only; other samples log just the
    // description.
    Log(std::string(line) + (d->codecType == 0x6170706C ? AtomsOf(data) : ""));
    // Summed per sample, so GetMediaDuration grows with every sample's duration.
    static_cast<Media*>(media)->duration += duration;
    return 0;
}

// ---- the dialogs ----

namespace {
// The parameter container of the last dialog created; the event check writes the confirmed choice
// into it, so QTCreateStandardParameterDialog must run first.
char** g_dialogParameters = nullptr;
}  // namespace

EXPORT short __cdecl QTGetEffectsList(char*** list, long minSources, long maxSources, long) {
    // Fails before logging, so a refused list leaves no effects line in the log.
    if (Setting("TW_TEST_QT_DIALOG") == "nolist") return -50;
    Log("effects " + std::to_string(minSources) + " " + std::to_string(maxSources));
    // The list is an empty container, so a search in it finds no effect.
    return QTNewAtomContainer(list);
}
// Every dialog gets number 7, which the event check requires and the dismiss log shows.
EXPORT short __cdecl QTCreateStandardParameterDialog(char**, char** parameters, long, long* dialog) {
    Log("dialog");
    g_dialogParameters = parameters;
    *dialog = 7;
    return 0;
}
// No message is the dialog's; the first null event (the queue empty) ends
// it as told, a confirmed dialog having chosen "fire".
EXPORT short __cdecl QTIsStandardParameterDialogEvent(QtEvent* event, long dialog) {
    if (dialog != 7) return -50;
    // Any event other than a null one is answered as not the dialog's, so the dialog can end only
    // when the queue is empty.
    if (event->what != 0) return -2053;
    const std::string outcome = Setting("TW_TEST_QT_DIALOG");
    if (outcome == "cancel") return -128;
    // "error", an unset setting and any other word all fail the same way.
    if (outcome != "confirm") return -50;
    const unsigned char fire[4] = {'f', 'i', 'r', 'e'};
    QTInsertChild(g_dialogParameters, 0, 0x77686174 /* "what" */, 1, 0, 4, fire, nullptr);
    // The confirmed choice goes into the parameters given at creation, where QTFindChildByIndex
    // finds it by type.
    return -12530;
}
EXPORT short __cdecl QTDismissStandardParameterDialog(long dialog) {
    Log("dismiss " + std::to_string(dialog));
    return 0;
}
EXPORT void __cdecl StandardGetFilePreview(void*, short typeCount, const unsigned long*, QtFileReply* reply) {
    Log("open dialog " + std::to_string(typeCount));
    std::memset(reply, 0, sizeof *reply);
    const std::string chosen = Setting("TW_TEST_QT_CHOSEN");
    // With no file chosen the whole reply stays zero, so good stays 0.
    if (chosen.empty()) return;
    reply->good = 1;
    NativePathNameToFSSpec(const_cast<char*>(chosen.c_str()), &reply->file, 0);
}
EXPORT short __cdecl FSSpecToNativePathName(const QtFileSpec* spec, char* path, long max, long) {
    // Cuts the path to fit max bytes, the last of them the terminator.
    std::snprintf(path, size_t(max), "%s", PathOf(spec).c_str());
    return 0;
}

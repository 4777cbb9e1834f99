// A QuickTime media layer of our own, named as the outside one, for the QTime
// tests under Wine. It shows nothing: each entry the binding resolves logs
// its call to the file named by TW_TEST_QT_LOG, movies are 10 s at time
// scale 600 and a 320 x 240 box, and the controller passes every action
// through the installed filter first, as the real one does.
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

struct World {
    int width, height;
    long rowBytes;
    std::string pixels;
};
struct Movie {
    std::string path;
    long time = 0;
    long rate = 0;
    World* world = nullptr;
    int tasks = 0;
};
struct Controller {
    Movie* movie;
    ActionFilter filter = nullptr;
    LONG_PTR refCon = 0;
    long looping = 0;
    long volume = 256;
};

std::string PathOf(const QtFileSpec* spec) { return reinterpret_cast<const char*>(spec->name); }

}  // namespace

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
EXPORT void* __cdecl CreatePortAssociation(void* window, void*, long flags) {
    Log(std::string(IsWindow(static_cast<HWND>(window)) ? "port " : "port without window ") + std::to_string(flags));
    return new int(0);
}
EXPORT void __cdecl DestroyPortAssociation(void* port) {
    Log("no port");
    delete static_cast<int*>(port);
}
EXPORT void __cdecl MacSetPort(void*) {}
EXPORT short __cdecl NativePathNameToFSSpec(char* path, QtFileSpec* spec, long) {
    std::memset(spec, 0, sizeof *spec);
    std::snprintf(reinterpret_cast<char*>(spec->name), sizeof spec->name + sizeof spec->spare, "%s", path);
    return 0;
}
EXPORT short __cdecl OpenMovieFile(const QtFileSpec* spec, short* file, signed char permission) {
    const std::string path = PathOf(spec);
    Log("open " + path + " (" + std::to_string(path.size()) + ") " + std::to_string(permission));
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return -43;
    *file = 1;
    return 0;
}
EXPORT short __cdecl NewMovieFromFile(void** movie, short, short*, unsigned char*, short flags, unsigned char*) {
    Log("movie " + std::to_string(flags));
    *movie = new Movie;
    return 0;
}
EXPORT short __cdecl CloseMovieFile(short) {
    Log("close file");
    return 0;
}
EXPORT void __cdecl DisposeMovie(void* movie) {
    Log("dispose movie");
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
    for (const std::string& path : {PathOf(spec), PathOf(spec) + ".#res"})
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fputs("moov", f);
            std::fclose(f);
        }
    return new Movie;
}
EXPORT long __cdecl GetMovieTimeScale(void*) { return 600; }
EXPORT long __cdecl GetMovieDuration(void*) { return 6000; }
EXPORT long __cdecl GetMovieTime(void* movie, void*) { return static_cast<Movie*>(movie)->time; }
EXPORT long __cdecl GetMoviePreferredRate(void*) { return 0x10000; }
EXPORT short __cdecl GetMoviesError() { return 0; }
EXPORT void __cdecl GetMovieBox(void*, QtRect* box) { *box = QtRect{0, 0, 240, 320}; }
EXPORT void* __cdecl GetMovieIndTrackType(void*, long, unsigned long, long) { return nullptr; }
// A task slice "draws" the movie: every byte of its world becomes 0x40 plus
// the number of slices so far.
EXPORT void __cdecl MoviesTask(void* handle, long ms) {
    auto* movie = static_cast<Movie*>(handle);
    Log("task " + std::to_string(ms));
    ++movie->tasks;
    if (movie->world != nullptr) movie->world->pixels.assign(movie->world->pixels.size(), char(0x40 + movie->tasks));
}
EXPORT short __cdecl QTNewGWorld(void** world, unsigned long format, const QtRect* box, char** colours, void*, long) {
    char code[5] = {char(format >> 24), char(format >> 16), char(format >> 8), char(format), 0};
    const int bytes = format == 8 ? 1 : format == 0x32344247 ? 3 : format == 0x41524742 ? 4 : 2;
    std::string line = "world " + std::string(format == 8 ? "8" : code) + " " + std::to_string(box->right - box->left) +
                       "x" + std::to_string(box->bottom - box->top);
    if (colours != nullptr) {
        // Entry 1 of the table: its value and 8-bit red, green, blue.
        const auto* e = reinterpret_cast<const unsigned char*>(*colours) + 8 + 8;
        char entry[48];
        std::snprintf(entry, sizeof entry, " table %d:%02X%02X%02X", e[1], e[2], e[4], e[6]);
        line += entry;
    }
    Log(line);
    auto* w = new World{box->right - box->left, box->bottom - box->top, 0, {}};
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
EXPORT char* __cdecl GetPixBaseAddr(void* world) { return &static_cast<World*>(world)->pixels[0]; }
EXPORT long __cdecl QTGetPixMapHandleRowBytes(void* world) { return static_cast<World*>(world)->rowBytes; }
EXPORT void __cdecl SetMovieGWorld(void* movie, void* world, void*) {
    Log(world != nullptr ? "movie into world" : "movie out of world");
    static_cast<Movie*>(movie)->world = static_cast<World*>(world);
}
// Handles: a pointer to the block, its size kept just before the block.
EXPORT char** __cdecl NewHandle(long size) {
    auto** handle = new char*;
    char* block = new char[sizeof(long) + size_t(size)];
    *reinterpret_cast<long*>(block) = size;
    *handle = block + sizeof(long);
    return handle;
}
EXPORT void __cdecl DisposeHandle(char** handle) {
    delete[] (*handle - sizeof(long));
    delete handle;
}
EXPORT long __cdecl GetHandleSize(char** handle) { return *reinterpret_cast<long*>(*handle - sizeof(long)); }
EXPORT void __cdecl SetHandleSize(char** handle, long size) {
    char** grown = NewHandle(size);
    std::memcpy(*grown, *handle, size_t(std::min(size, GetHandleSize(handle))));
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
    if (c->filter != nullptr && c->filter(handle, action, params, c->refCon)) {
        Log("action " + std::to_string(action) + " swallowed");
        return 0;
    }
    const LONG_PTR value = reinterpret_cast<LONG_PTR>(params);
    switch (action) {
    case 12:  // go to time (a time record)
    case 29:
    case 30: {
        const auto* record = static_cast<const QtTimeRecord*>(params);
        if (action == 12) c->movie->time = long(record->value);
        Log("action " + std::to_string(action) + " " + std::to_string(long(record->value)) + "/" +
            std::to_string(record->scale));
        return 0;
    }
    case 15: *static_cast<short*>(params) = short(c->volume); return 0;
    case 22: *static_cast<unsigned char*>(params) = (unsigned char)c->looping; return 0;
    case 35: *static_cast<unsigned char*>(params) = 0; return 0;
    case 39: *static_cast<long*>(params) = 0; return 0;
    case 8: c->movie->rate = long(value); break;
    case 14: c->volume = long(value); break;
    case 21: c->looping = long(value); break;
    default: break;
    }
    Log("action " + std::to_string(action) + " " + std::to_string(long(value)));
    return 0;
}
EXPORT long __cdecl MCSetActionFilterWithRefCon(void* handle, ActionFilter filter, LONG_PTR refCon) {
    Log("filter");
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
EXPORT long __cdecl WinEventToMacEvent(const MSG*, void*) { return 0; }
EXPORT short __cdecl QTSetDDObject(void*) {
    Log("direct draw");
    return 0;
}
EXPORT short __cdecl QTSetDDPrimarySurface(void*, unsigned long) {
    Log("primary surface");
    return 0;
}

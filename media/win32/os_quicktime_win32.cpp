// The QuickTime media layer and QuickTime VR, bound at run time by name. The
// layer's library name is a build setting (TW_QUICKTIME_LIBRARY); QuickTime
// VR is "QuickTimeVR.qtx" in the system folder. The declarations follow the
// layer's published interface (C calling convention); no header of it is
// used. Every entry is resolved before the layer is started, so a library
// missing one is never called.
#include "media/os_quicktime.h"

#include "graphics2d/win32/dd_surface.h"
#include "media/ci_qtime.h"
#include "media/qtime_codes.h"
#include "media/win32/quicktime_records.h"
#include "media/win32/quicktime_vr_entries.h"
#include "ui/os_window.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#ifndef TW_QUICKTIME_LIBRARY
// The library name used when the build names none of its own.
#define TW_QUICKTIME_LIBRARY "QTMLClient.dll"
#endif

namespace {

using Handle = void*;
using ActionFilter = unsigned char(__cdecl*)(Handle controller, short action, void* params, LONG_PTR refCon);
using LeavingNodeProc = short(__cdecl*)(Handle vr, unsigned long from, unsigned long to, unsigned char* cancel,
                                        LONG_PTR refCon);
using EnteringNodeProc = short(__cdecl*)(Handle vr, unsigned long node, LONG_PTR refCon);
using HotSpotProc = short(__cdecl*)(Handle vr, unsigned long hotSpot, unsigned long flags, LONG_PTR refCon);

// The layer's entries, in one table resolved by name.
#define TW_QT_ENTRIES(X)                                                                                             \
    X(InitializeQTML, short, (long flags))                                                                          \
    X(TerminateQTML, void, ())                                                                                      \
    X(EnterMovies, short, ())                                                                                       \
    X(ExitMovies, void, ())                                                                                         \
    X(CreatePortAssociation, Handle, (void* window, void* storage, long flags))                                     \
    X(DestroyPortAssociation, void, (Handle port))                                                                  \
    X(MacSetPort, void, (Handle port))                                                                              \
    X(NativePathNameToFSSpec, short, (char* path, QtFileSpec* spec, long flags))                                    \
    X(OpenMovieFile, short, (const QtFileSpec* spec, short* file, signed char permission))                          \
    X(NewMovieFromFile, short, (Handle* movie, short file, short* resId, unsigned char* name, short flags,           \
                                unsigned char* changed))                                                            \
    X(CloseMovieFile, short, (short file))                                                                          \
    X(DisposeMovie, void, (Handle movie))                                                                           \
    X(NewMovie, Handle, (long flags))                                                                               \
    X(FlattenMovieData, Handle, (Handle movie, long flags, const QtFileSpec* spec, unsigned long creator,           \
                                 short script, long fileFlags))                                                     \
    X(GetMovieTimeScale, long, (Handle movie))                                                                      \
    X(GetMovieDuration, long, (Handle movie))                                                                       \
    X(GetMovieTime, long, (Handle movie, void* record))                                                             \
    X(GetMoviePreferredRate, long, (Handle movie))                                                                  \
    X(GetMoviesError, short, ())                                                                                    \
    X(GetMovieBox, void, (Handle movie, QtRect* box))                                                               \
    X(GetMovieIndTrackType, Handle, (Handle movie, long index, unsigned long type, long flags))                     \
    X(MoviesTask, void, (Handle movie, long ms))                                                                    \
    X(NewMovieController, Handle, (Handle movie, const QtRect* box, long flags))                                    \
    X(DisposeMovieController, void, (Handle controller))                                                            \
    X(MCDoAction, long, (Handle controller, short action, void* params))                                            \
    X(MCSetActionFilterWithRefCon, long, (Handle controller, ActionFilter filter, LONG_PTR refCon))                 \
    X(MCGetVisible, long, (Handle controller))                                                                      \
    X(MCSetVisible, long, (Handle controller, unsigned char visible))                                               \
    X(MCSetControllerBoundsRect, long, (Handle controller, const QtRect* box))                                      \
    X(MCIsPlayerEvent, long, (Handle controller, const QtEvent* event))                                             \
    X(WinEventToMacEvent, long, (const MSG* message, QtEvent* event))                                               \
    X(QTNewGWorld, short, (Handle* world, unsigned long format, const QtRect* box, Handle colours, Handle device,   \
                           long flags))                                                                             \
    X(DisposeGWorld, void, (Handle world))                                                                          \
    X(GetGWorldPixMap, Handle, (Handle world))                                                                      \
    X(LockPixels, unsigned char, (Handle pixMap))                                                                   \
    X(UnlockPixels, void, (Handle pixMap))                                                                          \
    X(GetPixBaseAddr, char*, (Handle pixMap))                                                                       \
    X(QTGetPixMapHandleRowBytes, long, (Handle pixMap))                                                             \
    X(SetMovieGWorld, void, (Handle movie, Handle world, Handle device))                                            \
    X(NewHandle, Handle, (long size))                                                                               \
    X(DisposeHandle, void, (Handle handle))                                                                         \
    X(GetHandleSize, long, (Handle handle))                                                                         \
    X(HLock, void, (Handle handle))                                                                                 \
    X(HUnlock, void, (Handle handle))                                                                               \
    X(MCClear, long, (Handle controller))                                                                           \
    X(MCUndo, long, (Handle controller))                                                                            \
    X(MCCut, Handle, (Handle controller))                                                                           \
    X(MCCopy, Handle, (Handle controller))                                                                          \
    X(MCPaste, long, (Handle controller, Handle movie))                                                             \
    X(PutMovieOnScrap, short, (Handle movie, long flags))                                                           \
    X(DeleteMovieSegment, short, (Handle movie, long start, long duration))                                         \
    X(ConvertMovieToFile, short, (Handle movie, Handle onlyTrack, QtFileSpec* spec, unsigned long fileType,          \
                                  unsigned long creator, short script, short* resId, long flags, Handle exporter))  \
    X(InsertMovieSegment, short, (Handle from, Handle into, long start, long duration, long at))                    \
    X(QTSetDDObject, short, (void* directDraw))                                                                     \
    X(QTSetDDPrimarySurface, short, (void* primary, unsigned long flags))                                            \
    X(NewMovieTrack, Handle, (Handle movie, long width, long height, short volume))                                 \
    X(NewTrackMedia, Handle, (Handle track, unsigned long type, long scale, Handle dataRef, unsigned long refType))  \
    X(BeginMediaEdits, short, (Handle media))                                                                       \
    X(EndMediaEdits, short, (Handle media))                                                                         \
    X(GetTrackDuration, long, (Handle track))                                                                       \
    X(GetTrackMedia, Handle, (Handle track))                                                                        \
    X(GetMediaTimeScale, long, (Handle media))                                                                      \
    X(GetMediaDuration, long, (Handle media))                                                                       \
    X(GetTrackDimensions, void, (Handle track, long* width, long* height))                                          \
    X(InsertMediaIntoTrack, short, (Handle track, long at, long mediaTime, long duration, long rate))               \
    X(GetMaxCompressionSize, short, (Handle pixMap, const QtRect* box, short depth, unsigned long quality,           \
                                     unsigned long codecType, void* codec, long* size))                             \
    X(CompressImage, short, (Handle pixMap, const QtRect* box, unsigned long quality, unsigned long codecType,      \
                             Handle description, char* data))                                                       \
    X(AddMediaSample, short, (Handle media, Handle data, long offset, unsigned long size, long duration,            \
                              Handle description, long samples, short flags, long* sampleTime))                     \
    X(SetHandleSize, void, (Handle handle, long size))                                                              \
    X(QTNewAtomContainer, short, (Handle* container))                                                               \
    X(QTDisposeAtomContainer, short, (Handle container))                                                            \
    X(QTInsertChild, short, (Handle container, long parent, unsigned long type, long id, short index, long size,    \
                             const void* data, long* atom))                                                         \
    X(QTFindChildByIndex, long, (Handle container, long parent, unsigned long type, short index, long* id))         \
    X(QTCopyAtomDataToPtr, short, (Handle container, long atom, unsigned char lessOk, long max, void* data,         \
                                   long* size))                                                                     \
    X(QTGetEffectsList, short, (Handle* list, long minSources, long maxSources, long flags))                        \
    X(QTCreateStandardParameterDialog, short, (Handle effects, Handle parameters, long flags, long* dialog))       \
    X(QTIsStandardParameterDialogEvent, short, (QtEvent* event, long dialog))                                       \
    X(QTDismissStandardParameterDialog, short, (long dialog))                                                       \
    X(StandardGetFilePreview, void, (void* filter, short typeCount, const unsigned long* types, QtFileReply* reply)) \
    X(FSSpecToNativePathName, short, (const QtFileSpec* spec, char* path, long max, long flags))

// TW_QT_ENTRIES expands here to one null-initialised __cdecl pointer per entry, each named after
// its export. StartLayer resolves each one by stringising the same name.
struct QtEntries {
#define TW_QT_FIELD(name, result, args) result(__cdecl* name) args = nullptr;
    TW_QT_ENTRIES(TW_QT_FIELD)
#undef TW_QT_FIELD
};

// Filled by hand in LoadVr and reset by UnloadVr. VrInstance turns the short that QTVRGetQTVRTrack
// answers into a handle through intptr_t.
struct VrEntries {
    short(__cdecl* QTVRGetQTVRTrack)(Handle movie, long index) = nullptr;  // answers a track (a handle)
    short(__cdecl* QTVRGetQTVRInstance)(Handle* vr, Handle track, Handle controller) = nullptr;
    short(__cdecl* QTVRSetLeavingNodeProc)(Handle vr, LeavingNodeProc proc, LONG_PTR refCon, long flags) = nullptr;
    short(__cdecl* QTVRSetEnteringNodeProc)(Handle vr, EnteringNodeProc proc, LONG_PTR refCon, long flags) = nullptr;
    short(__cdecl* QTVRSetMouseOverHotSpotProc)(Handle vr, HotSpotProc proc, LONG_PTR refCon, long flags) = nullptr;
    short(__cdecl* QTVRGoToNodeID)(Handle vr, unsigned long node) = nullptr;
    unsigned long(__cdecl* QTVRGetCurrentNodeID)(Handle vr) = nullptr;
    short(__cdecl* QTVRPtToHotSpotID)(Handle vr, long point, unsigned long* hotSpot) = nullptr;
    short(__cdecl* QTVREnableHotSpot)(Handle vr, unsigned long kind, unsigned long id, unsigned char enable) = nullptr;
    unsigned long(__cdecl* QTVRGetVisibleHotSpots)(Handle vr, Handle ids) = nullptr;
    short(__cdecl* QTVRSetMouseOverTracking)(Handle vr, unsigned char on) = nullptr;
    unsigned char(__cdecl* QTVRGetMouseOverTracking)(Handle vr) = nullptr;
    short(__cdecl* QTVRSetMouseDownTracking)(Handle vr, unsigned char on) = nullptr;
    unsigned char(__cdecl* QTVRGetMouseDownTracking)(Handle vr) = nullptr;
};

// Class of the movie windows, served by MovieWindowProc.
const char kMovieWindowClass[] = "class_QUORVEX_QT3";

// ---- the layer's callbacks into the object; nothing unwinds into it ----

unsigned char __cdecl FilterAction(Handle, short action, void*, LONG_PTR refCon) {
    // refCon is the CIQTime given to NewController. Its true answer becomes 1 for the layer, and
    // false becomes 0.
    return reinterpret_cast<CIQTime*>(refCon)->FilterAction(action) ? 1 : 0;
}

short __cdecl LeavingNode(Handle, unsigned long from, unsigned long to, unsigned char* cancel, LONG_PTR refCon) {
    // The cancel flag is always cleared, so no node change is refused here. The unsigned node ids
    // are narrowed to int32.
    if (cancel != nullptr) *cancel = 0;
    reinterpret_cast<CIQTimeVrEvents*>(refCon)->LeavingNode(int32_t(from), int32_t(to));
    return 0;
}

short __cdecl EnteringNode(Handle, unsigned long node, LONG_PTR refCon) {
    // refCon is the CIQTimeVrEvents given to VrInstance. Each of these callbacks answers 0 after
    // passing its notice on.
    reinterpret_cast<CIQTimeVrEvents*>(refCon)->EnteringNode(int32_t(node));
    return 0;
}

short __cdecl MouseOverHotSpot(Handle, unsigned long hotSpot, unsigned long flags, LONG_PTR refCon) {
    // Both the hot spot id and the flags are narrowed to int32.
    reinterpret_cast<CIQTimeVrEvents*>(refCon)->MouseOverHotSpot(int32_t(hotSpot), int32_t(flags));
    return 0;
}

QtRect ToRect(const CQtBox& box) {
    // The layer's rectangle is ordered top, left, bottom, right, with each coordinate cut to 16
    // bits.
    return QtRect{short(box.top), short(box.left), short(box.bottom), short(box.right)};
}

class CWin32QuickTime : public COsQuickTime {
public:
    bool StartLayer() override {
        // Lookups stop at the first missing name, because all && skips the rest. The layer starts
        // with InitializeQTML and then EnterMovies. If EnterMovies fails, TerminateQTML undoes the
        // first step before Forget frees the library.
        m_layer = LoadLibraryA(TW_QUICKTIME_LIBRARY);
        if (m_layer == nullptr) return false;
        bool all = true;
#define TW_QT_RESOLVE(name, result, args) \
    all = all && (m_qt.name = reinterpret_cast<decltype(m_qt.name)>(GetProcAddress(m_layer, #name))) != nullptr;
        TW_QT_ENTRIES(TW_QT_RESOLVE)
#undef TW_QT_RESOLVE
        if (!all || m_qt.InitializeQTML(0) != 0) return Forget();
        if (m_qt.EnterMovies() != 0) {
            m_qt.TerminateQTML();
            return Forget();
        }
        return true;
    }
    void StopLayer() override {
        // Shuts down in the reverse order of StartLayer; a layer that was never started is left
        // alone.
        if (m_layer == nullptr) return;
        m_qt.ExitMovies();
        m_qt.TerminateQTML();
        Forget();
    }

    bool LoadVr() override {
        // Reference counted: only the first call loads the library, and each later call adds a
        // reference that UnloadVr takes back.
        if (m_vrCount > 0) {
            ++m_vrCount;
            return true;
        }
        char path[MAX_PATH + 32];
        const UINT length = GetSystemDirectoryA(path, MAX_PATH);
        // GetSystemDirectoryA answers the length without the terminator, or the size needed when
        // the path does not fit, so MAX_PATH or more is refused. The 32 spare bytes hold the
        // appended name: 16 characters plus the terminator.
        if (length == 0 || length >= MAX_PATH) return false;
        std::strcat(path, "\\QuickTimeVR.qtx");
        m_vrLibrary = LoadLibraryA(path);
        if (m_vrLibrary == nullptr) return false;
        bool all = true;
#define TW_QTVR_RESOLVE(name) all = all && GetProcAddress(m_vrLibrary, #name) != nullptr;
        // The included header's entry list is only checked for presence here; the pointers are
        // stored in the next step.
        TW_QTVR_ENTRIES(TW_QTVR_RESOLVE)
#undef TW_QTVR_RESOLVE
        if (!all) {
            FreeLibrary(m_vrLibrary);
            m_vrLibrary = nullptr;
            return false;
        }
#define TW_QTVR_KEEP(name) m_vr.name = reinterpret_cast<decltype(m_vr.name)>(GetProcAddress(m_vrLibrary, #name));
        // Fourteen entries are stored, each under its field's name. m_vrCount becomes 1 only after
        // all of them are stored.
        TW_QTVR_KEEP(QTVRGetQTVRTrack) TW_QTVR_KEEP(QTVRGetQTVRInstance) TW_QTVR_KEEP(QTVRSetLeavingNodeProc)
        TW_QTVR_KEEP(QTVRSetEnteringNodeProc) TW_QTVR_KEEP(QTVRSetMouseOverHotSpotProc) TW_QTVR_KEEP(QTVRGoToNodeID)
        TW_QTVR_KEEP(QTVRGetCurrentNodeID) TW_QTVR_KEEP(QTVRPtToHotSpotID) TW_QTVR_KEEP(QTVREnableHotSpot)
        TW_QTVR_KEEP(QTVRGetVisibleHotSpots)
        TW_QTVR_KEEP(QTVRSetMouseOverTracking) TW_QTVR_KEEP(QTVRGetMouseOverTracking)
        TW_QTVR_KEEP(QTVRSetMouseDownTracking) TW_QTVR_KEEP(QTVRGetMouseDownTracking)
#undef TW_QTVR_KEEP
        m_vrCount = 1;
        return true;
    }
    void UnloadVr() override {
        // Calls at a count of 0 do nothing. Only the release of the last reference frees the
        // library and clears the table.
        if (m_vrCount == 0 || --m_vrCount != 0) return;
        FreeLibrary(m_vrLibrary);
        m_vrLibrary = nullptr;
        m_vr = VrEntries();
    }

    void HandDirectDraw() override {
        if (m_layer == nullptr) return;
        // Each DirectDraw object is handed over only when the surface layer has one.
        if (void* directDraw = GetDirectDrawObject()) m_qt.QTSetDDObject(directDraw);
        if (void* primary = GetDirectDrawPrimary()) m_qt.QTSetDDPrimarySurface(primary, 0);
    }

    bool RegisterMovieWindowClass() override {
        static bool registered = false;
        // Registered once per process; a class that already exists counts as success.
        if (registered) return true;
        WNDCLASSA wc{};
        wc.lpfnWndProc = MovieWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = kMovieWindowClass;
        registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        return registered;
    }
    void* AssociatePort(void* window) override {
        if (m_layer == nullptr || window == nullptr) return nullptr;
        // A null window or a stopped layer gives no port.
        return m_qt.CreatePortAssociation(window, nullptr, 1);
    }
    void DissociatePort(void* port) override {
        if (m_layer != nullptr && port != nullptr) m_qt.DestroyPortAssociation(port);
    }

    void* OpenMovie(const char* path, void* port) override {
        if (m_layer == nullptr) return nullptr;
        QtFileSpec spec{};
        if (!SpecOf(path, &spec)) return nullptr;
        // When a port is given, it is made current before the file is read.
        if (port != nullptr) m_qt.MacSetPort(port);
        short file = 0;
        if (m_qt.OpenMovieFile(&spec, &file, 1) != 0) return nullptr;
        Handle movie = nullptr;
        short resId = 0;
        const short error = m_qt.NewMovieFromFile(&movie, file, &resId, nullptr, 1, nullptr);
        // The file is closed whether or not NewMovieFromFile succeeded. A movie is answered only
        // when that call answered 0.
        m_qt.CloseMovieFile(file);
        return error == 0 ? movie : nullptr;
    }
    void DisposeMovie(void* movie) override {
        if (m_layer != nullptr) m_qt.DisposeMovie(movie);
    }
    bool CreateEmptyMovieFile(const char* path) override {
        if (m_layer == nullptr) return false;
        // A temporary empty movie is flattened into the file by SaveMovie and then disposed either
        // way.
        Handle movie = m_qt.NewMovie(1);
        if (movie == nullptr) return false;
        const bool saved = SaveMovie(movie, path);
        m_qt.DisposeMovie(movie);
        return saved;
    }
    // These queries each answer 0 while the layer is not started.
    int32_t TimeScale(void* movie) override { return m_layer != nullptr ? m_qt.GetMovieTimeScale(movie) : 0; }
    int32_t Duration(void* movie) override { return m_layer != nullptr ? m_qt.GetMovieDuration(movie) : 0; }
    int32_t CurrentTime(void* movie) override { return m_layer != nullptr ? m_qt.GetMovieTime(movie, nullptr) : 0; }
    int32_t PreferredRate(void* movie) override { return m_layer != nullptr ? m_qt.GetMoviePreferredRate(movie) : 0; }
    int32_t LastError() override { return m_layer != nullptr ? m_qt.GetMoviesError() : 0; }
    CQtBox MovieBox(void* movie) override {
        CQtBox box;
        // With no layer, the box keeps CQtBox's own defaults.
        if (m_layer == nullptr) return box;
        QtRect r{};
        m_qt.GetMovieBox(movie, &r);
        box.left = r.left;
        box.top = r.top;
        box.right = r.right;
        box.bottom = r.bottom;
        return box;
    }
    void* FindTrack(void* movie, uint32_t code, int32_t flags) override {
        // Index 1 asks for the first track of that type.
        return m_layer != nullptr ? m_qt.GetMovieIndTrackType(movie, 1, code, flags) : nullptr;
    }
    void Task(void* movie, int32_t ms) override {
        if (m_layer != nullptr) m_qt.MoviesTask(movie, ms);
    }

    void Edit(void* controller, EditOperation operation) override {
        if (m_layer == nullptr) return;
        switch (operation) {
        case kEditClear: m_qt.MCClear(controller); return;
        case kEditUndo: m_qt.MCUndo(controller); return;
        case kEditPaste: m_qt.MCPaste(controller, nullptr); return;
        case kEditCut:
        case kEditCopy:
            // Cut and copy answer the piece as a movie. The piece is put on the scrap and then
            // disposed, so none of it stays with the caller.
            if (Handle piece = operation == kEditCut ? m_qt.MCCut(controller) : m_qt.MCCopy(controller)) {
                m_qt.PutMovieOnScrap(piece, 0);
                m_qt.DisposeMovie(piece);
            }
            return;
        }
    }
    bool SaveMovie(void* movie, const char* path) override {
        QtFileSpec spec{};
        if (m_layer == nullptr || !SpecOf(path, &spec)) return false;
        // FlattenMovieData answers a new movie for the flattened file. Only whether it is non-null
        // counts, and it is disposed at once.
        Handle flat = m_qt.FlattenMovieData(movie, 1, &spec, 0x54564F44 /* "TVOD" */, -1, long(0x80000000u));
        if (flat == nullptr) return false;
        m_qt.DisposeMovie(flat);
        return true;
    }
    bool ExportMovie(void* movie, const char* path, uint32_t fileType, uint32_t creator, int32_t script) override {
        QtFileSpec spec{};
        if (m_layer == nullptr || !SpecOf(path, &spec)) return false;
        // The script is narrowed to 16 bits. Success is an answer of 0 from ConvertMovieToFile.
        return m_qt.ConvertMovieToFile(movie, nullptr, &spec, fileType, creator, short(script), nullptr, 0, nullptr) == 0;
    }
    void DeleteSegment(void* movie, int32_t start, int32_t duration) override {
        if (m_layer != nullptr) m_qt.DeleteMovieSegment(movie, start, duration);
    }
    void InsertSegment(void* from, void* into, int32_t start, int32_t duration, int32_t at) override {
        if (m_layer != nullptr) m_qt.InsertMovieSegment(from, into, start, duration, at);
    }
    void* NewTrack(void* movie, int32_t width, int32_t height, int32_t volume) override {
        if (m_layer == nullptr) return nullptr;
        // Sizes go to the layer shifted left 16 bits: a width of 320 becomes 20971520.
        // NewEffectTrack reads them back with the opposite shift.
        return m_qt.NewMovieTrack(movie, long(width) << 16, long(height) << 16, short(volume));
    }
    void* BeginMediaEdit(void* track, uint32_t mediaType, int32_t scale) override {
        if (m_layer == nullptr) return nullptr;
        // No data reference is given. The media stays in editing until EndMediaEdit or
        // AddEffectSample ends it.
        Handle media = m_qt.NewTrackMedia(track, mediaType, scale, nullptr, 0);
        if (media == nullptr || m_qt.BeginMediaEdits(media) != 0) return nullptr;
        return media;
    }
    int32_t TrackDuration(void* track) override { return m_layer != nullptr ? m_qt.GetTrackDuration(track) : 0; }
    bool AddCompressedFrame(void* media, void* world, int32_t width, int32_t height, uint32_t codec, int32_t quality,
                            int32_t duration) override {
        if (m_layer == nullptr) return false;
        // The frame is the world's whole pixel map, boxed from 0,0 to height and width. The
        // largest compressed size sets the size of the data handle.
        Handle pixMap = m_qt.GetGWorldPixMap(world);
        const QtRect box{0, 0, short(height), short(width)};
        long largest = 0;
        if (pixMap == nullptr || m_qt.GetMaxCompressionSize(pixMap, &box, 0, quality, codec, nullptr, &largest) != 0 ||
            largest <= 0)
            return false;
        Handle description = m_qt.NewHandle(sizeof(QtImageDescription));
        Handle data = m_qt.NewHandle(largest);
        bool added = false;
        // The pixels and the data handle stay locked while CompressImage writes through the
        // handle's dereferenced pointer. They are unlocked afterwards in reverse order.
        if (description != nullptr && data != nullptr && m_qt.LockPixels(pixMap)) {
            m_qt.HLock(data);
            if (m_qt.CompressImage(pixMap, &box, quality, codec, description, *static_cast<char**>(data)) == 0) {
                // The compressed size comes from the description the compressor filled in. It must
                // be positive and no larger than largest before one sample of it is added.
                const long size = (*static_cast<QtImageDescription**>(description))->dataSize;
                added = size > 0 && size <= largest &&
                        m_qt.AddMediaSample(media, data, 0, size, duration, description, 1, 0, nullptr) == 0;
            }
            m_qt.HUnlock(data);
            m_qt.UnlockPixels(pixMap);
        }
        // Both handles are disposed whatever the outcome.
        if (data != nullptr) m_qt.DisposeHandle(data);
        if (description != nullptr) m_qt.DisposeHandle(description);
        return added;
    }
    void EndMediaEdit(void* track, void* media) override {
        if (m_layer == nullptr) return;
        // Ends editing and inserts the whole media, from media time 0, at track time 0.
        m_qt.EndMediaEdits(media);
        m_qt.InsertMediaIntoTrack(track, 0, 0, m_qt.GetMediaDuration(media), 0x10000);
    }

    bool NewEffectTrack(void* movie, void* source, CQtEffectTrack* effect) override {
        if (m_layer == nullptr) return false;
        long width = 0, height = 0;
        // Dimensions come back in the layer's shifted form, so they go to NewMovieTrack unchanged.
        // They are shifted right 16 bits for the effect record.
        m_qt.GetTrackDimensions(source, &width, &height);
        Handle sourceMedia = m_qt.GetTrackMedia(source);
        if (sourceMedia == nullptr) return false;
        Handle track = m_qt.NewMovieTrack(movie, width, height, 0x100);
        if (track == nullptr) return false;
        // The effect's media takes the source media's time scale, and the effect's duration is the
        // source track's duration.
        void* media = BeginMediaEdit(track, kQtVideoMedia, m_qt.GetMediaTimeScale(sourceMedia));
        if (media == nullptr) return false;
        effect->track = track;
        effect->media = media;
        effect->duration = m_qt.GetTrackDuration(source);
        effect->width = width >> 16;
        effect->height = height >> 16;
        return true;
    }
    void* NewAtomContainer() override {
        Handle container = nullptr;
        if (m_layer == nullptr || m_qt.QTNewAtomContainer(&container) != 0) return nullptr;
        return container;
    }
    void DisposeAtomContainer(void* container) override {
        if (m_layer != nullptr && container != nullptr) m_qt.QTDisposeAtomContainer(container);
    }
    bool InsertAtom(void* container, uint32_t type, const uint8_t* data, int32_t size) override {
        // Top level (parent 0), id 1, placed first.
        return m_layer != nullptr && m_qt.QTInsertChild(container, 0, type, 1, 0, size, data, nullptr) == 0;
    }
    uint32_t AtomCode(void* container, uint32_t type) override {
        if (m_layer == nullptr) return 0;
        // Finds the first atom of the type at top level. It must hold exactly 4 bytes, read high
        // byte first: 0x12 0x34 0x56 0x78 give 0x12345678. Anything else answers 0.
        const long atom = m_qt.QTFindChildByIndex(container, 0, type, 1, nullptr);
        uint8_t bytes[4] = {};
        long size = 0;
        if (atom == 0 || m_qt.QTCopyAtomDataToPtr(container, atom, 0, 4, bytes, &size) != 0 || size != 4) return 0;
        return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    }
    bool AddEffectSample(const CQtEffectTrack& effect, void* description, int32_t quality) override {
        if (m_layer == nullptr) return false;
        Handle image = m_qt.NewHandle(sizeof(QtImageDescription));
        if (image == nullptr) return false;
        // The image description is filled in place through the handle's dereferenced pointer.
        // Every field is zeroed before the few set here.
        QtImageDescription* d = *static_cast<QtImageDescription**>(image);
        std::memset(d, 0, sizeof *d);
        d->size = sizeof *d;
        d->codecType = QtCode("appl");
        d->temporalQuality = d->spatialQuality = quality;
        d->width = short(effect.width);
        d->height = short(effect.height);
        d->hResolution = d->vResolution = 72 << 16;
        d->frameCount = 1;
        // The sample's data is the whole of the caller's description handle, and it lasts for the
        // entire effect. The image description built here only describes its format and is
        // disposed afterwards.
        const long size = m_qt.GetHandleSize(description);
        const bool added = m_qt.AddMediaSample(effect.media, description, 0, size, effect.duration, image, 1, 0, nullptr) == 0;
        m_qt.DisposeHandle(image);
        // Editing ends even when the sample failed to add; the media goes into the track only when
        // it succeeded.
        m_qt.EndMediaEdits(effect.media);
        return added && m_qt.InsertMediaIntoTrack(effect.track, 0, 0, effect.duration, 0x10000) == 0;
    }
    DialogOutcome RunEffectDialog(void* parameters) override {
        Handle effects = nullptr;
        // No layer or no effect list gives kNoEffectList. A dialog that cannot be created gives
        // kDialogFailed. The list is disposed as an atom container once the dialog is done.
        if (m_layer == nullptr || m_qt.QTGetEffectsList(&effects, -1, -1, 0) != 0 || effects == nullptr)
            return kNoEffectList;
        long dialog = 0;
        DialogOutcome outcome = kDialogFailed;
        if (m_qt.QTCreateStandardParameterDialog(effects, parameters, 0, &dialog) == 0) {
            outcome = PumpEffectDialog(dialog);
            m_qt.QTDismissStandardParameterDialog(dialog);
        }
        m_qt.QTDisposeAtomContainer(effects);
        return outcome;
    }
    std::string ChooseFileWithPreview() override {
        if (m_layer == nullptr) return std::string();
        QtFileReply reply{};
        m_qt.StandardGetFilePreview(nullptr, -1, nullptr, &reply);  // -1: every file type
        // The buffer has 513 bytes and a limit of 512, so the path stays terminated and strnlen
        // stops within it.
        char path[512 + 1] = {};
        // If nothing was chosen, or no native path can be made, the answer is an empty string.
        if (!reply.good || m_qt.FSSpecToNativePathName(&reply.file, path, 512, 0) != 0) return std::string();
        return std::string(path, strnlen(path, 512));
    }

    void* NewWorld(uint32_t format, int32_t width, int32_t height, const uint32_t* colours) override {
        if (m_layer == nullptr) return nullptr;
        const QtRect box{0, 0, short(height), short(width)};
        Handle table = nullptr;
        if (colours != nullptr) {
            // A colour table: seed, flags, size − 1, then value and 16-bit
            // red, green and blue per entry.
            table = m_qt.NewHandle(8 + 256 * 8);
            if (table == nullptr) return nullptr;
            // The table is 8 header bytes plus 256 entries of 8 bytes, 2056 bytes in all. Bytes 6
            // and 7 hold 255 with the high byte first, and each entry's index sits in the low byte
            // of its value.
            auto* t = *static_cast<uint8_t**>(table);
            std::memset(t, 0, 8 + 256 * 8);
            t[6] = 0;
            t[7] = 255;
            for (int i = 0; i < 256; ++i) {
                uint8_t* e = t + 8 + i * 8;
                e[1] = uint8_t(i);
                // Each colour is read as 0xRRGGBB, and each 8-bit part fills both bytes of its
                // 16-bit field: 0xFF8000 gives red 0xFFFF, green 0x8080 and blue 0. colours must
                // hold 256 entries.
                const uint8_t rgb[3] = {uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8), uint8_t(colours[i])};
                for (int c = 0; c < 3; ++c) e[2 + c * 2] = e[3 + c * 2] = rgb[c];
            }
        }
        Handle world = nullptr;
        const short error = m_qt.QTNewGWorld(&world, format, &box, table, nullptr, 0);
        // The table is disposed right after QTNewGWorld, whatever that call answered.
        if (table != nullptr) m_qt.DisposeHandle(table);
        return error == 0 ? world : nullptr;
    }
    void DisposeWorld(void* world) override {
        if (m_layer != nullptr) m_qt.DisposeGWorld(world);
    }
    uint8_t* LockWorld(void* world, int32_t* rowBytes) override {
        if (m_layer == nullptr) return nullptr;
        Handle pixMap = m_qt.GetGWorldPixMap(world);
        // rowBytes is written only when the pixels are locked. Each successful LockWorld needs a
        // matching UnlockWorld.
        if (pixMap == nullptr || !m_qt.LockPixels(pixMap)) return nullptr;
        *rowBytes = m_qt.QTGetPixMapHandleRowBytes(pixMap);
        return reinterpret_cast<uint8_t*>(m_qt.GetPixBaseAddr(pixMap));
    }
    void UnlockWorld(void* world) override {
        if (m_layer != nullptr) m_qt.UnlockPixels(m_qt.GetGWorldPixMap(world));
    }
    void SetMovieWorld(void* movie, void* world) override {
        if (m_layer != nullptr) m_qt.SetMovieGWorld(movie, world, nullptr);
    }

    void* NewController(void* movie, const CQtBox& box, int32_t flags, CIQTime* owner) override {
        if (m_layer == nullptr) return nullptr;
        const QtRect r = ToRect(box);
        Handle controller = m_qt.NewMovieController(movie, &r, flags);
        // owner goes in as the filter's refCon, which FilterAction turns back into the CIQTime.
        if (controller != nullptr) m_qt.MCSetActionFilterWithRefCon(controller, FilterAction, reinterpret_cast<LONG_PTR>(owner));
        return controller;
    }
    void DisposeController(void* controller) override {
        if (m_layer != nullptr) m_qt.DisposeMovieController(controller);
    }
    int32_t Action(void* controller, int32_t action, intptr_t parameter) override {
        return m_layer != nullptr ? m_qt.MCDoAction(controller, short(action), reinterpret_cast<void*>(parameter)) : 0;
    }
    int32_t ActionAtTime(void* controller, int32_t action, int32_t time, int32_t scale) override {
        if (m_layer == nullptr) return 0;
        // The time travels as a value and a scale: 300 at a scale of 600 is half a second.
        QtTimeRecord record{};
        record.value = time;
        record.scale = scale;
        return m_qt.MCDoAction(controller, short(action), &record);
    }
    bool IsControllerVisible(void* controller) override {
        return m_layer != nullptr && m_qt.MCGetVisible(controller) != 0;
    }
    void SetControllerVisible(void* controller, bool visible) override {
        if (m_layer != nullptr) m_qt.MCSetVisible(controller, visible ? 1 : 0);
    }
    void SetControllerBox(void* controller, const CQtBox& box) override {
        if (m_layer == nullptr) return;
        const QtRect r = ToRect(box);
        m_qt.MCSetControllerBoundsRect(controller, &r);
    }

    void* VrInstance(void* movie, void* controller, CIQTimeVrEvents* events) override {
        // Needs a reference from LoadVr. The VR track used is the movie's first.
        if (m_vrCount == 0) return nullptr;
        Handle track = reinterpret_cast<Handle>(static_cast<intptr_t>(m_vr.QTVRGetQTVRTrack(movie, 1)));
        Handle vr = nullptr;
        if (m_vr.QTVRGetQTVRInstance(&vr, track, controller) != 0 || vr == nullptr) return nullptr;
        const LONG_PTR refCon = reinterpret_cast<LONG_PTR>(events);
        // All three notices share events as their refCon, which the static callbacks turn back
        // into the events object.
        m_vr.QTVRSetLeavingNodeProc(vr, LeavingNode, refCon, 0);
        m_vr.QTVRSetEnteringNodeProc(vr, EnteringNode, refCon, 0);
        m_vr.QTVRSetMouseOverHotSpotProc(vr, MouseOverHotSpot, refCon, 0);
        return vr;
    }
    // The VR calls here go straight to the VR table; they need a live reference from LoadVr.
    int32_t VrGoToNode(void* vr, int32_t node) override { return m_vr.QTVRGoToNodeID(vr, node); }
    int32_t VrCurrentNode(void* vr) override { return int32_t(m_vr.QTVRGetCurrentNodeID(vr)); }
    int32_t VrHotSpotAt(void* vr, int32_t x, int32_t y) override {
        unsigned long id = 0;
        // A point packs v (y) high and h (x) low.
        const long point = long((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
        // Example: x 10 and y 20 give 0x0014000A. A failed lookup answers 0.
        return m_vr.QTVRPtToHotSpotID(vr, point, &id) == 0 ? int32_t(id) : 0;
    }
    int32_t VrEnableHotSpot(void* vr, int32_t kind, int32_t id, int32_t enable) override {
        return m_vr.QTVREnableHotSpot(vr, kind, id, enable ? 1 : 0);
    }
    std::vector<int32_t> VrVisibleHotSpots(void* vr) override {
        std::vector<int32_t> ids;
        // The handle starts empty and the call fills it. held counts whole 4-byte ids, so a
        // 12-byte handle yields at most 3.
        Handle list = m_qt.NewHandle(0);
        if (list == nullptr) return ids;
        const unsigned long count = m_vr.QTVRGetVisibleHotSpots(vr, list);
        // No more ids than the handle holds, whatever the count says.
        const unsigned long held = static_cast<unsigned long>(m_qt.GetHandleSize(list)) / 4;
        // The handle is locked while its ids are copied, then unlocked and disposed.
        m_qt.HLock(list);
        const auto* values = *static_cast<const uint32_t* const*>(list);
        for (unsigned long i = 0; i < count && i < held; ++i) ids.push_back(int32_t(values[i]));
        m_qt.HUnlock(list);
        m_qt.DisposeHandle(list);
        return ids;
    }
    // on is reduced to 1 or 0 before it reaches the layer.
    int32_t VrSetMouseOverTracking(void* vr, int32_t on) override { return m_vr.QTVRSetMouseOverTracking(vr, on ? 1 : 0); }
    int32_t VrMouseOverTracking(void* vr) override { return m_vr.QTVRGetMouseOverTracking(vr); }
    int32_t VrSetMouseDownTracking(void* vr, int32_t on) override { return m_vr.QTVRSetMouseDownTracking(vr, on ? 1 : 0); }
    int32_t VrMouseDownTracking(void* vr) override { return m_vr.QTVRGetMouseDownTracking(vr); }

    // Messages of a movie window: the controller sees each one as a player
    // event; sizes and erasing are served here.
    static LRESULT CALLBACK MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The dialog's events until it is confirmed, cancelled or fails: every
    // window message goes to it first (as a layer event), and what it does
    // not take is dispatched, so update events are served; an idle moment
    // gives it a null event.
    DialogOutcome PumpEffectDialog(long dialog) {
        // These are statuses answered by QTIsStandardParameterDialogEvent. A status of 0 means the
        // dialog took the event and the loop goes on; any status other than these three fails the
        // dialog.
        const short kConfirmed = -12530, kCancelled = -128, kNotTheDialogs = -2053;
        for (;;) {
            MSG msg{};
            QtEvent event{};
            const bool got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
            // WM_QUIT is posted again so the application's own loop still sees it after the dialog
            // is given up.
            if (got && msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                return kDialogFailed;
            }
            if (got)
                m_qt.WinEventToMacEvent(&msg, &event);
            else
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            const short status = m_qt.QTIsStandardParameterDialogEvent(&event, dialog);
            if (status == kConfirmed) return kDialogConfirmed;
            if (status == kCancelled) return kDialogCancelled;
            if (status != 0 && status != kNotTheDialogs) return kDialogFailed;
            // Only messages the dialog declined are translated and dispatched.
            if (status == kNotTheDialogs && got) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    // The layer's file specification of a native path (which it may not
    // keep const, hence the copy).
    bool SpecOf(const char* path, QtFileSpec* spec) {
        char name[1024];
        // A path of 1024 bytes or more is cut to 1023 characters by snprintf.
        std::snprintf(name, sizeof name, "%s", path);
        return m_qt.NativePathNameToFSSpec(name, spec, 0) == 0;
    }
    bool Forget() {
        // Always answers false, so StartLayer can return it directly. Clearing the table along
        // with m_layer marks the layer as stopped.
        if (m_layer != nullptr) FreeLibrary(m_layer);
        m_layer = nullptr;
        m_qt = QtEntries();
        return false;
    }

public:
    // Public so the static MovieWindowProc can test the layer and call the table through
    // Platform().
    HMODULE m_layer = nullptr;
    QtEntries m_qt;
    HMODULE m_vrLibrary = nullptr;
    // Counts the references taken by LoadVr; m_vr is filled only while the count is above 0.
    int32_t m_vrCount = 0;
    VrEntries m_vr;
};

CWin32QuickTime& Platform() {
    // The one instance, built on first use and shared by PlatformQuickTime and MovieWindowProc.
    static CWin32QuickTime quickTime;
    return quickTime;
}

LRESULT CALLBACK CWin32QuickTime::MovieWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window's object property holds the CIChildWindow of a CIQTime. With no object, or with
    // the layer stopped, the message gets default handling.
    auto* object = static_cast<CIQTime*>(static_cast<CIChildWindow*>(OsGetObjectProperty(window)));
    CWin32QuickTime& qt = Platform();
    if (object == nullptr || qt.m_layer == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // Once a port and a controller exist, every message is offered to the controller as a layer
    // event. Its answer is ignored, and handling goes on below.
    if (object->Port() != nullptr && object->Controller() != nullptr) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        msg.time = GetMessageTime();
        const DWORD pos = GetMessagePos();
        // The cursor position is split into signed 16-bit values, so coordinates left of or above
        // the primary screen stay negative.
        msg.pt.x = short(LOWORD(pos));
        msg.pt.y = short(HIWORD(pos));
        QtEvent event{};
        qt.m_qt.WinEventToMacEvent(&msg, &event);
        qt.m_qt.MCIsPlayerEvent(object->Controller(), &event);
    }
    if (message == WM_SIZE && object->Controller() != nullptr) {
        // A new size refits the controller to the box the object computes for the client area.
        qt.SetControllerBox(object->Controller(), object->ControllerBoxForClient());
    } else if (message == WM_ERASEBKGND && !object->HasMovie()) {
        RECT r;
        // With no movie, the update area is painted white, or the whole client area when the
        // update area is empty. Answering 1 tells Windows the background is erased.
        if (!GetUpdateRect(window, &r, FALSE) || IsRectEmpty(&r)) GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

COsQuickTime* PlatformQuickTime() { return &Platform(); }

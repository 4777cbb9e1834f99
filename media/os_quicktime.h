#pragma once
// The QuickTime media layer and QuickTime VR as the QTime class uses them,
// in the roles the class needs. The Windows build binds the layer's library
// (its name a build setting) and "QuickTimeVR.qtx" at run time, by name
// (media/win32/); the native build has neither (media/headless/). Nothing is
// loaded before the first QTime object (or a Program probe) asks. Tests
// install a layer of their own with SetOsQuickTime.
#include <cstdint>
#include <string>
#include <vector>

class CIQTime;

struct CQtBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The track an effect is drawn into: made beside its source, with the same
// dimensions, and a media in the source media's time scale whose edits are
// begun; duration is the source track's, in the movie's time.
struct CQtEffectTrack {
    void* track = nullptr;
    void* media = nullptr;
    int32_t duration = 0;
    int32_t width = 0, height = 0;
};

// What the VR procedures report to the object: node left (from, to), node
// entered (node), mouse over a hot spot (flag 0 entering, 1 within, 2
// leaving; the hot spot id).
class CIQTimeVrEvents {
public:
    virtual void LeavingNode(int32_t fromNode, int32_t toNode) = 0;
    virtual void EnteringNode(int32_t node) = 0;
    virtual void MouseOverHotSpot(int32_t hotSpot, int32_t flag) = 0;
protected:
    ~CIQTimeVrEvents() = default;
};

class COsQuickTime {
public:
    virtual ~COsQuickTime() {}

    // ---- the layer ----
    // Loads the layer, initialises it (flags 0) and enters the movie
    // toolbox: false, with nothing kept, when any step fails.
    virtual bool StartLayer() = 0;
    // Leaves the toolbox, terminates the layer and frees it.
    virtual void StopLayer() = 0;
    // "QuickTimeVR.qtx" from the system folder with every entry point
    // (reference-counted); false, with nothing kept, when any is missing.
    virtual bool LoadVr() = 0;
    virtual void UnloadVr() = 0;
    // Hands the layer the 2D library's DirectDraw object and primary
    // surface, each when it exists.
    virtual void HandDirectDraw() = 0;

    // ---- the movie window ----
    // Registers the window class of movie windows once; false on failure.
    virtual bool RegisterMovieWindowClass() = 0;
    // The port associated with a window (no storage, flags 1); null on failure.
    virtual void* AssociatePort(void* window) = 0;
    virtual void DissociatePort(void* port) = 0;

    // ---- movies ----
    // Opens the movie file at path (read), makes an active movie from it and
    // closes the file; null on failure.
    virtual void* OpenMovie(const char* path, void* port) = 0;
    virtual void DisposeMovie(void* movie) = 0;
    // A new active movie flattened into path; false on failure.
    virtual bool CreateEmptyMovieFile(const char* path) = 0;
    virtual int32_t TimeScale(void* movie) = 0;
    virtual int32_t Duration(void* movie) = 0;
    virtual int32_t CurrentTime(void* movie) = 0;
    // The preferred rate, 16.16 fixed point.
    virtual int32_t PreferredRate(void* movie) = 0;
    virtual int32_t LastError() = 0;
    virtual CQtBox MovieBox(void* movie) = 0;
    // One task slice of at most ms.
    virtual void Task(void* movie, int32_t ms) = 0;

    // ---- editing ----
    // A controller edit; cut and copy put the piece on the clipboard scrap.
    enum EditOperation { kEditClear, kEditUndo, kEditCut, kEditCopy, kEditPaste };
    virtual void Edit(void* controller, EditOperation operation) = 0;
    // The movie flattened into a new file at path; false on failure.
    virtual bool SaveMovie(void* movie, const char* path) = 0;
    // The movie converted into a new file of the type, creator and script
    // (four-character codes); false on failure.
    virtual bool ExportMovie(void* movie, const char* path, uint32_t fileType, uint32_t creator, int32_t script) = 0;
    // Segments in each movie's own time.
    virtual void DeleteSegment(void* movie, int32_t start, int32_t duration) = 0;
    virtual void InsertSegment(void* from, void* into, int32_t start, int32_t duration, int32_t at) = 0;

    // ---- video editing: frames added to a video track ----
    // The movie's first enabled track of the media type (flags 5) or with
    // the characteristic (flags 6), a four-character code; null when none.
    virtual void* FindTrack(void* movie, uint32_t code, int32_t flags) = 0;
    // A new track of the size (whole pixels) and volume; null on failure.
    virtual void* NewTrack(void* movie, int32_t width, int32_t height, int32_t volume) = 0;
    // A new media of the type and time scale on the track with its edits
    // begun; null on failure.
    virtual void* BeginMediaEdit(void* track, uint32_t mediaType, int32_t scale) = 0;
    // The track's duration, in its movie's time.
    virtual int32_t TrackDuration(void* track) = 0;
    // The world's pixels compressed with the codec and quality (after asking
    // for the largest compressed size) and added to media as one sample of
    // duration (media time); false on failure.
    virtual bool AddCompressedFrame(void* media, void* world, int32_t width, int32_t height, uint32_t codec,
                                    int32_t quality, int32_t duration) = 0;
    // Ends the media's edits and inserts the whole media into the track at
    // time 0 at rate 1.0.
    virtual void EndMediaEdit(void* track, void* media) = 0;

    // ---- video effects ----
    // A track for an effect over source (see CQtEffectTrack); false on failure.
    virtual bool NewEffectTrack(void* movie, void* source, CQtEffectTrack* effect) = 0;
    // An empty atom container; null on failure.
    virtual void* NewAtomContainer() = 0;
    virtual void DisposeAtomContainer(void* container) = 0;
    // A top-level atom of the type (id 1) holding size bytes; false on failure.
    virtual bool InsertAtom(void* container, uint32_t type, const uint8_t* data, int32_t size) = 0;
    // The first 4 bytes of the container's top-level atom of the type as a
    // big-endian code; 0 when there is none.
    virtual uint32_t AtomCode(void* container, uint32_t type) = 0;
    // Adds the description as one sample over the effect's whole duration,
    // with an image description naming the quality and the track's size;
    // then ends the media's edits and inserts the media into the track.
    virtual bool AddEffectSample(const CQtEffectTrack& effect, void* description, int32_t quality) = 0;
    // The layer's standard effect parameter dialog over parameters, its
    // events pumped until it ends.
    enum DialogOutcome { kDialogConfirmed, kDialogCancelled, kDialogFailed, kNoEffectList };
    virtual DialogOutcome RunEffectDialog(void* parameters) = 0;
    // The standard open-file dialog with preview, all file types: the chosen
    // file's native path, or "" when none was chosen.
    virtual std::string ChooseFileWithPreview() = 0;

    // ---- off-screen rendering ----
    // An off-screen world of the size in the pixel format (a four-character
    // code, or 8 for an indexed world with the 256 colours 0xRRGGBB given);
    // null on failure.
    virtual void* NewWorld(uint32_t pixelFormat, int32_t width, int32_t height, const uint32_t* colours) = 0;
    virtual void DisposeWorld(void* world) = 0;
    // The world's pixels (top row first) and its row bytes, locked until
    // UnlockWorld; null on failure.
    virtual uint8_t* LockWorld(void* world, int32_t* rowBytes) = 0;
    virtual void UnlockWorld(void* world) = 0;
    // Redirects the movie's drawing into the world.
    virtual void SetMovieWorld(void* movie, void* world) = 0;

    // ---- the controller ----
    // A controller over box with flags; its action filter reports to owner
    // (null on failure).
    virtual void* NewController(void* movie, const CQtBox& box, int32_t flags, CIQTime* owner) = 0;
    virtual void DisposeController(void* controller) = 0;
    // A controller action with its parameter: the layer's result.
    virtual int32_t Action(void* controller, int32_t action, intptr_t parameter) = 0;
    // An action whose parameter is a time record: time in the movie's scale.
    virtual int32_t ActionAtTime(void* controller, int32_t action, int32_t time, int32_t scale) = 0;
    virtual bool IsControllerVisible(void* controller) = 0;
    virtual void SetControllerVisible(void* controller, bool visible) = 0;
    virtual void SetControllerBox(void* controller, const CQtBox& box) = 0;

    // ---- QuickTime VR (only while LoadVr holds) ----
    // The VR instance of the movie's first VR track under the controller,
    // with its three procedures reporting to events; null when none.
    virtual void* VrInstance(void* movie, void* controller, CIQTimeVrEvents* events) = 0;
    virtual int32_t VrGoToNode(void* instance, int32_t node) = 0;
    virtual int32_t VrCurrentNode(void* instance) = 0;
    virtual int32_t VrHotSpotAt(void* instance, int32_t x, int32_t y) = 0;
    virtual int32_t VrEnableHotSpot(void* instance, int32_t kind, int32_t id, int32_t enable) = 0;
    // The ids of the hot spots in view.
    virtual std::vector<int32_t> VrVisibleHotSpots(void* instance) = 0;
    virtual int32_t VrSetMouseOverTracking(void* instance, int32_t on) = 0;
    virtual int32_t VrMouseOverTracking(void* instance) = 0;
    virtual int32_t VrSetMouseDownTracking(void* instance, int32_t on) = 0;
    virtual int32_t VrMouseDownTracking(void* instance) = 0;
};

COsQuickTime* OsQuickTime();
// Installs quickTime (null: the platform's again); answers the previous one.
COsQuickTime* SetOsQuickTime(COsQuickTime* quickTime);
COsQuickTime* PlatformQuickTime();

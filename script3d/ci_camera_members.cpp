// The Camera members of its own (ids 52 on): focus, frames, render binding,
// fog, visible distance, picking and the grid; the sound listener's are in
// camera_listener.cpp.
#include "engine3d/camera.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"  // SwapRedBlue: script colours 0xRRGGBB, the engine's 0x00BBGGRR
#include "script3d/ci_camera.h"
#include "script3d/ci_camera_members.h"
#include "script3d/ci_object.h"
#include "script3d/object_links.h"
#include "script3d/polygon_picking.h"
#include "script3d/render_target.h"

namespace {

// The item-type mask that FindObjectAt uses when no mask is given; a given mask is ANDed with it,
// so bits outside it are dropped.
constexpr int32_t kAllItemTypes = 126;
// The three grid axis bits that Grid accepts (2, 4 and 8); HideGrid with no arguments hides all
// three.
constexpr uint32_t kAllAxes = 2 | 4 | 8;
// The visible distance that SetMaxVisibleDistance sets when it is called without an argument.
constexpr double kDefaultVisibleDistance = 65536.0;

// An argument counts only when it exists and is not the script's default placeholder; with one
// argument, Given(in, 1) is false.
bool Given(CInterpretor* in, int32_t i) { return GetArgCount(in) > i && !IsArgDefault(in, i); }

// A missing argument gives false before GetArg is reached, so the argument list is never read past
// its end.
bool IsNumberArg(CInterpretor* in, int32_t i) {
    if (GetArgCount(in) <= i)
        return false;
    const uint32_t tag = GetArg(in, i)->GetTag();
    return tag == CValue::kInt || tag == CValue::kDouble;
}

// Members answer through the interpreter's result value and return 0 to the dispatcher.
void Answer(CInterpretor* in, int32_t value) { Result(in)->SetInt(value); }
void AnswerNumber(CInterpretor* in, double value) { Result(in)->SetDouble(value); }

// A 0/1 flag argument, 1 when omitted; any other value raises 115.
bool FlagArg(CInterpretor* in, int32_t i) {
    // An omitted or default flag reads as 1, so EnableFog() turns fog on and ActivateRender()
    // activates.
    if (!Given(in, i))
        return true;
    const int32_t flag = GetArgInt(in, i);
    // A text argument or a number such as 2 raises kErrorArgumentKind; only 0 and 1 pass.
    if (!IsNumberArg(in, i) || (flag != 0 && flag != 1))
        RaiseError(in, kErrorArgumentKind);
    return flag == 1;
}

}  // namespace

// Shared location members come first; if CallLocationMember does not handle the id, the camera's
// own table below is searched as well.
void CICamera::CallMember(int32_t memberId) {
    if (memberId <= kSharedMemberCount) {
        // Without a location, every shared member answers 0 and nothing else runs.
        if (m_location == nullptr) {
            Answer(m_interpretor, 0);  // the world went: nothing to move
            return;
        }
        if (CallLocationMember(memberId))
            return;
    }
    // The table is built once. The three Set...Factor ids share SetListenerFactor, and the three
    // Get...Factor ids share GetListenerFactor.
    static const CDispatchEntry<CICamera> kHandlers[] = {
        TW_MEMBER(Camera, SetFocus),
        TW_MEMBER(Camera, GetFocus),
        TW_MEMBER(Camera, GetNPolygons),
        TW_MEMBER(Camera, SetBackgroundColor),
        TW_MEMBER(Camera, GetSpeed),
        TW_MEMBER(Camera, Render),
        TW_MEMBER(Camera, SetRender),
        TW_MEMBER(Camera, ActivateRender),
        TW_MEMBER(Camera, FindPolygonAt),
        TW_MEMBER(Camera, SetCollisionRadius),
        TW_MEMBER(Camera, GetCollisionRadius),
        TW_MEMBER(Camera, EnableFog),
        TW_MEMBER(Camera, IsFogEnabled),
        TW_MEMBER(Camera, GetFogColor),
        TW_MEMBER(Camera, SetFogColor),
        TW_MEMBER(Camera, SetFogMaxZPosition),
        TW_MEMBER(Camera, SetFogMinZPosition),
        TW_MEMBER(Camera, GetFogMaxZPosition),
        TW_MEMBER(Camera, GetFogMinZPosition),
        TW_MEMBER(Camera, GetMaxVisibleDistance),
        TW_MEMBER(Camera, SetMaxVisibleDistance),
        TW_MEMBER(Camera, FindObjectAt),
        {kCameraSetSpeakerRollOffFactor, &CICamera::SetListenerFactor},
        {kCameraGetSpeakerRollOffFactor, &CICamera::GetListenerFactor},
        {kCameraSetSpeakerDopplerFactor, &CICamera::SetListenerFactor},
        {kCameraGetSpeakerDopplerFactor, &CICamera::GetListenerFactor},
        {kCameraSetSpeakerDistanceFactor, &CICamera::SetListenerFactor},
        {kCameraGetSpeakerDistanceFactor, &CICamera::GetListenerFactor},
        TW_MEMBER(Camera, ShowGrid),
        TW_MEMBER(Camera, HideGrid),
    };
    DispatchMember(this, kHandlers, memberId);
}

// ---- focus, frames and background ----

int32_t CICamera::SetFocus() {
    // Without an engine camera or a focus argument, nothing changes.
    if (m_camera == nullptr || !Given(m_interpretor, 0))
        return 0;
    // The value is rounded to a float before the comparison, so repeating the stored focus is seen
    // as equal and causes no redraw.
    const float focus = ToStoredFloat(GetArgDouble(m_interpretor, 0));
    if (focus != m_camera->GetFocus()) {
        m_camera->SetFocus(focus);
        Redraw();
    }
    return 0;
}

int32_t CICamera::GetFocus() {
    AnswerNumber(m_interpretor, m_camera != nullptr ? m_camera->GetFocus() : 0.0);
    return 0;
}

// Answers the engine camera's count of drawn polygons, or 0 without an engine camera.
int32_t CICamera::GetNPolygons() {
    Answer(m_interpretor, m_camera != nullptr ? m_camera->GetPolygonsDrawn() : 0);
    return 0;
}

int32_t CICamera::SetBackgroundColor() {
    // This needs a render target. For example, script 0x112233 becomes engine 0x00332211 through
    // SwapRedBlue.
    if (Given(m_interpretor, 0) && m_renderTarget != nullptr) {
        m_renderTarget->SetClearColor(SwapRedBlue(uint32_t(GetArgInt(m_interpretor, 0))));
        Redraw();
    }
    return 0;
}

// The mean of the recent frame-rate samples, answered as a number.
int32_t CICamera::GetSpeed() {
    AnswerNumber(m_interpretor, MeanFrameRate());
    return 0;
}

int32_t CICamera::Render() {
    // A refresh of the target surface draws the camera's frame; an inactive camera, or a target
    // being released, draws nothing.
    if (m_words.active && LiveTarget() != nullptr)
        m_target->Refresh();
    return 0;
}

// ---- the render binding ----

int32_t CICamera::SetRender() {
    CInterpretor* in = m_interpretor;
    // Unbinding first means that a refused object, or one that Bind rejects with its runtime
    // errors, leaves the camera with no target at all.
    Unbind();
    // Only an object binds again: a Window's surface, a Surface itself.
    CIBaseClassImpl* object = ObjectArgumentOrNull(in, 0);
    if (object == nullptr)
        RaiseError(in, kErrorNoRenderTarget);
    Bind(object, SurfaceOfRenderTarget(object));
    return 0;
}

int32_t CICamera::ActivateRender() {
    // The flag is read first, so a bad flag raises even for a world's camera, whose own activation
    // ignores it.
    const bool flag = FlagArg(m_interpretor, 0);
    if (CIWorld* world = ScriptWorld()) {
        world->ActivateCamera(this);  // a camera of a world: the flag is not consulted
        return 0;
    }
    SetActive(flag);
    return 0;
}

// ---- picking ----

int32_t CICamera::FindPolygonAt() {
    // Both coordinates must be given, not just present.
    if (GetArgCount(m_interpretor) < 2 || !Given(m_interpretor, 0) || !Given(m_interpretor, 1))
        RaiseError(m_interpretor, kErrorArgumentCount);
    CInterpretor* in = m_interpretor;
    CIWorld* world = ScriptWorld();
    L3DObject* object = nullptr;
    // The polygon is searched in the engine world at the two coordinates; without a world or an
    // engine world there is no polygon and the answer is 0.
    LPolygon* polygon = world != nullptr && world->GetEngineWorld() != nullptr
                            ? FindPolygonUnder(world->GetEngineWorld(), ToStoredFloat(GetArgDouble(in, 0)),
                                               ToStoredFloat(GetArgDouble(in, 1)), &object)
                            : nullptr;
    // Only an owner that is a script object (CIObject) can wrap the polygon; any other owner
    // answers 0.
    auto* owner = polygon != nullptr ? dynamic_cast<CIObject*>(FromEngineObject(in, world, object)) : nullptr;
    // The polygon wrapper factory may be unset; then the answer is also 0.
    CIBaseClassImpl* wrapper = owner != nullptr && GetPolygonWrapper() != nullptr ? GetPolygonWrapper()(in, owner, polygon) : nullptr;
    if (wrapper != nullptr)
        Result(in)->SetObject(wrapper, 1);
    else
        Answer(in, 0);
    return 0;
}

int32_t CICamera::FindObjectAt() {
    CInterpretor* in = m_interpretor;
    // Both coordinates must be ints or doubles; a missing coordinate raises too.
    if (!IsNumberArg(in, 0) || !IsNumberArg(in, 1))
        RaiseError(in, kErrorArgumentKind);
    const int32_t types = Given(in, 2) ? GetArgInt(in, 2) : kAllItemTypes;
    // For example, a mask of 1 gives 1 & 126 = 0 and raises, while 3 gives 2 and searches that
    // type.
    if ((types & kAllItemTypes) == 0)
        RaiseError(in, kErrorNoItemTypes);
    CIWorld* world = ScriptWorld();
    // Argument errors are raised before this check, so they show even when there is nothing to
    // search.
    if (world == nullptr || world->GetEngineWorld() == nullptr || m_camera == nullptr) {
        Answer(in, 0);
        return 0;
    }
    const float point[2] = {ToStoredFloat(GetArgDouble(in, 0)), ToStoredFloat(GetArgDouble(in, 1))};
    // The world turns the engine hit, if any, into the script answer.
    world->ResultEngineObject(world->GetEngineWorld()->FindNearestHit(m_camera, point, uint32_t(types & kAllItemTypes)));
    return 0;
}

// ---- collision radius ----

int32_t CICamera::SetCollisionRadius() {
    if (!Given(m_interpretor, 0) || m_camera == nullptr)
        return 0;
    // The bounding radius is set and redrawn on every call, even when it is unchanged.
    m_camera->SetBoundingRadius(ToStoredFloat(GetArgDouble(m_interpretor, 0)));
    Redraw();
    return 0;
}

int32_t CICamera::GetCollisionRadius() {
    AnswerNumber(m_interpretor, m_camera != nullptr ? m_camera->GetBoundingRadius() : 0.0);
    return 0;
}

// ---- fog ----

int32_t CICamera::EnableFog() {
    const bool on = FlagArg(m_interpretor, 0);
    if (m_camera != nullptr) {
        // The engine state is written even when it already matches.
        m_camera->SetFogState(on ? L3DCamera::kFogOn : L3DCamera::kFogOff);
        Redraw();
    }
    return 0;
}

int32_t CICamera::IsFogEnabled() {
    // Any fog state other than off reads as enabled.
    Answer(m_interpretor, m_camera != nullptr && m_camera->GetFogState() != L3DCamera::kFogOff ? 1 : 0);
    return 0;
}

int32_t CICamera::GetFogColor() {
    Answer(m_interpretor, m_camera != nullptr ? int32_t(SwapRedBlue(m_camera->GetFogColor())) : 0);
    return 0;
}

int32_t CICamera::SetFogColor() {
    if (m_camera == nullptr)
        return 0;
    // An omitted colour sets black (0).
    const uint32_t colour = Given(m_interpretor, 0) ? uint32_t(GetArgInt(m_interpretor, 0)) : 0;
    m_camera->SetFogColor(SwapRedBlue(colour));
    Redraw();
    return 0;
}

namespace {

// The fog range end (or start) as a distance z: z divided by the visible
// distance, the other end kept.
void SetFogEnd(L3DCamera* camera, CInterpretor* in, bool end) {
    // The fog range is stored as fractions of the view depth: with depth 1000, z = 250 stores
    // 0.25, and an omitted z stores 1.
    const double distance = camera->GetViewDepth();
    const double z = Given(in, 0) ? GetArgDouble(in, 0) : distance;
    const float fraction = ToStoredFloat(z / distance);
    float start, stop;
    camera->GetFogRange(&start, &stop);
    if (end)
        camera->SetFogRange(start, fraction);
    else
        camera->SetFogRange(fraction, stop);
}

// The inverse of SetFogEnd. An end stored as 0.25 with depth 1000 answers 250; because it scales
// by the current depth, changing the visible distance moves the fog ends in absolute terms.
double FogEnd(L3DCamera* camera, bool end) {
    float start, stop;
    camera->GetFogRange(&start, &stop);
    return double(camera->GetViewDepth()) * (end ? stop : start);
}

}  // namespace

int32_t CICamera::SetFogMaxZPosition() {
    if (m_camera != nullptr) {
        SetFogEnd(m_camera, m_interpretor, true);
        Redraw();
    }
    return 0;
}

int32_t CICamera::SetFogMinZPosition() {
    if (m_camera != nullptr) {
        SetFogEnd(m_camera, m_interpretor, false);
        Redraw();
    }
    return 0;
}

int32_t CICamera::GetFogMaxZPosition() {
    AnswerNumber(m_interpretor, m_camera != nullptr ? FogEnd(m_camera, true) : 0.0);
    return 0;
}

int32_t CICamera::GetFogMinZPosition() {
    AnswerNumber(m_interpretor, m_camera != nullptr ? FogEnd(m_camera, false) : 0.0);
    return 0;
}

// ---- visible distance ----

int32_t CICamera::GetMaxVisibleDistance() {
    // Answers the view depth as an integer.
    Answer(m_interpretor, m_camera != nullptr ? m_camera->GetViewDepth() : 0);
    return 0;
}

int32_t CICamera::SetMaxVisibleDistance() {
    if (m_camera == nullptr)
        return 0;
    const double distance = Given(m_interpretor, 0) ? GetArgDouble(m_interpretor, 0) : kDefaultVisibleDistance;
    // Truncated with saturation (NaN gives 0); the engine keeps it in its range.
    m_camera->SetViewDepth(SaturatedInt(distance));
    Redraw();
    return 0;
}

// ---- the reference grid ----

int32_t CICamera::Grid(bool show) {
    CInterpretor* in = m_interpretor;
    // Without a bound render target that has an engine target, showing or hiding does nothing.
    if (!m_words.bound || m_renderTarget == nullptr || m_renderTarget->GetEngineTarget() == nullptr)
        return 0;
    uint32_t axes = 0;
    // Each argument that is exactly 2, 4 or 8 adds its axis bit, and any other value is skipped;
    // ShowGrid(2, 3, 8) gives axes 10.
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        const int32_t axis = Given(in, i) ? GetArgInt(in, i) : 0;
        if (axis == 2 || axis == 4 || axis == 8)
            axes |= uint32_t(axis);
    }
    // Only a hide with no arguments means all axes; ShowGrid() with no arguments finds no axis and
    // returns.
    if (!show && GetArgCount(in) == 0)
        axes = kAllAxes;
    if (axes == 0)
        return 0;
    m_renderTarget->ShowGrid(axes, show);
    Redraw();
    return 0;
}

int32_t CICamera::ShowGrid() { return Grid(true); }
int32_t CICamera::HideGrid() { return Grid(false); }

/*
 * Runs the script Camera: an engine camera of a world that draws into a Window's or a Surface's
 * render target. Construction checks the world and the target, makes the engine camera, sets the
 * world and then Binds, because the render target is only asked for once the world is set. Bind
 * and Unbind pair a reference on the target surface with the links between target, render target
 * and camera. LiveTarget hides the target while everything is being released. RenderFrame draws
 * one frame at a time, keeps a ring of frame rates and updates the speakers. The world's deletion,
 * the engine camera's destruction and Destroy each undo these links in a fixed order.
 */
#include "script3d/ci_camera.h"

#include "engine3d/camera.h"
#include "engine3d/world.h"
#include "graphics2d/ci_surface.h"
#include "script3d/ci_speaker.h"
#include "script3d/render_target.h"

#include <new>

// The frame clock starts at construction, and m_words is listed with the render cameras until the
// destructor removes it.
CICamera::CICamera(CInterpretor* interpretor) : CILocation(interpretor, kClassCamera) {
    m_lastFrameTime = TickerTime(interpretor);
    AddRenderCamera(interpretor, &m_words);
}

CICamera::~CICamera() { RemoveRenderCamera(m_interpretor, &m_words); }

// ---- construction ----

void CICamera::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    CIBaseClassImpl* first = GetArgCount(in) > 0 ? ObjectArgumentOrNull(in, 0) : nullptr;
    if (first == nullptr || first->m_classId != kClassWorld)
        RaiseError(in, kErrorNoWorld);
    auto* world = static_cast<CIWorld*>(first);
    // A Window or a Surface names the target; anything else, or nothing,
    // leaves it to the current window.
    CIBaseClassImpl* targetObject = GetArgCount(in) > 1 ? ObjectArgumentOrNull(in, 1) : nullptr;
    // A Window or a Surface given as the second argument names the target; anything else falls
    // back to the current window.
    if (targetObject == nullptr || (targetObject->m_classId != kClassWindow && targetObject->m_classId != kClassSurface))
        targetObject = GetCurrentWindow(in);
    if (world->GetEngineWorld() == nullptr)
        RaiseError(in, kErrorNoEngineWorld);
    CISurface* surface = SurfaceOfRenderTarget(targetObject);
    if (surface == nullptr)
        RaiseError(in, kErrorNoRenderTarget);
    // The engine camera is made before SetWorld and Bind; Bind needs ScriptWorld to obtain a
    // render target.
    m_camera = world->GetEngineWorld()->CreateCamera(this);
    if (m_camera == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    SetWorld(world);
    BindEngineObject(m_camera, m_camera, nullptr);
    Bind(targetObject, surface);
    RecordSampleMotion();
}

void CICamera::Bind(CIBaseClassImpl* targetObject, CISurface* surface) {
    CInterpretor* in = m_interpretor;
    // Every check happens before any member changes, so a raised error leaves an earlier binding
    // whole.
    if (surface == nullptr)
        RaiseError(in, kErrorNoRenderTarget);
    // The target makes (or has) its render target for the world; a refusal
    // leaves the camera as it was.
    CRenderTarget* renderTarget =
        ScriptWorld() != nullptr ? dynamic_cast<CRenderTarget*>(surface->GetRenderAPI(this)) : nullptr;
    if (renderTarget == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    m_targetObject = targetObject;
    m_target = surface;
    ++m_target->m_refCount;  // held while bound: its going is told to us
    m_words.bound = 1;
    m_renderTarget = renderTarget;
    // The render target gets the surface's window, the target is told which camera draws it, and
    // the world attaches this camera and makes it the active one before the redraw.
    m_renderTarget->SetWindow(surface->GetOwnerWindowHandle());
    TellTarget();
    ScriptWorld()->AttachCamera(this);  // makes it the active one
    Redraw();
}

CISurface* CICamera::LiveTarget() const {
    // Releasing everything destroys objects in no order and tells no one:
    // the target may be gone already.
    return IsReleasingAll(m_interpretor) ? nullptr : m_target;
}

// The target's links are cleared only where they still point at this camera, and its reference
// count never drops below 0. The members are reset even when the target is already gone.
void CICamera::Unbind() {
    if (LiveTarget() != nullptr) {
        if (m_target->GetCamera() == this)
            m_target->SetCamera(nullptr);
        if (m_renderTarget != nullptr && m_renderTarget->GetBoundCamera() == m_camera)
            m_renderTarget->BindCamera(nullptr);
        if (m_target->m_refCount > 0)
            --m_target->m_refCount;
    }
    m_target = nullptr;
    m_targetObject = nullptr;
    m_renderTarget = nullptr;
    m_words.bound = 0;
}

void CICamera::TellTarget() {
    if (LiveTarget() == nullptr)
        return;
    m_target->SetCamera(this);
    if (m_renderTarget != nullptr && m_camera != nullptr)
        m_renderTarget->BindCamera(m_camera);
}

// ---- the world's camera ----

int32_t CICamera::GetRenderDriver() { return m_renderTarget != nullptr ? m_renderTarget->GetDriver() : -1; }

void CICamera::SetActive(bool active) {
    // Asking for the current state does nothing; becoming active rebinds and redraws, while going
    // inactive only stops frames and redraws.
    if (int32_t(active) == m_words.active)
        return;
    m_words.active = active ? 1 : 0;
    if (active) {
        TellTarget();
        Redraw();
    }
}

void CICamera::Redraw() {
    if (LiveTarget() != nullptr && m_words.active)
        m_target->SetDirty();
}

// ---- frames ----

void CICamera::RenderFrame() {
    // A frame may be asked for again from inside one (a paint message):
    // the one under way is enough.
    if (!m_words.active || m_drawing)
        return;
    // Script errors and allocation failure inside a frame are kept as pending errors rather than
    // thrown out of the render call.
    m_drawing = true;
    try {
        DrawFrame();
    } catch (const CIError& error) {
        KeepPendingError(m_interpretor, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(m_interpretor, CIError(kErrorOutOfMemory));
    }
    m_drawing = false;
}

void CICamera::DrawFrame() {
    CProgramState& program = ProgramState(m_interpretor);
    if (ScriptWorld() != nullptr && m_renderTarget != nullptr && m_camera != nullptr) {
        m_renderTarget->BindCamera(m_camera);
        // The frame waits only when vbSync and frameWait are both set, and a successful waited
        // frame clears frameWait.
        const bool wait = program.vbSync && program.frameWait;
        if (m_renderTarget->RenderFrame(wait) && wait)
            program.frameWait = 0;
    }
    // The clock, the frame rates and the speakers advance even when nothing could be drawn.
    // CountFrame runs before m_lastFrameTime moves on.
    const uint32_t now = TickerTime(m_interpretor);
    CountFrame(now);
    CISpeaker::UpdateSpeakers(this, now, nullptr);
    m_lastFrameTime = now;
}

void CICamera::CountFrame(uint32_t now) {
    // The time from construction to the first frame is no frame interval.
    const bool first = !m_framed;
    m_framed = true;
    // Unsigned subtraction keeps the interval right across a wrap of the tick count.
    const uint32_t elapsed = now - m_lastFrameTime;
    if (first || elapsed == 0)
        return;
    // An interval of 16 ms stores 1000 / 16 = 62; an interval over 1000 ms stores 0. An interval
    // of 0 is skipped so that nothing is divided by zero, and the slot index wraps at
    // kRateSamples.
    m_rates[m_nextRate] = int32_t(1000u / elapsed);
    m_nextRate = (m_nextRate + 1) % kRateSamples;
}

int32_t CICamera::MeanFrameRate() const {
    // Slots holding 0 are not averaged, so an interval over a second counts as no sample.
    int64_t sum = 0;
    int32_t count = 0;
    for (int32_t rate : m_rates)
        if (rate != 0)
            sum += rate, ++count;
    return count == 0 ? 0 : int32_t(sum / count);
}

// ---- life ----

void CICamera::ForgetWorld() {
    // The engine camera is the world's: it goes with it.
    Unbind();
    // The world drops this camera, the camera goes inactive and the engine pointer is cleared
    // before the base class forgets the world.
    if (CIWorld* world = ScriptWorld())
        world->ForgetCamera(this);
    m_words.active = 0;
    m_camera = nullptr;
    CILocation::ForgetWorld();
}

void CICamera::EngineObjectDestroyed(void* object) {
    // Only the destruction of this camera's own engine camera unbinds it, and the base class is
    // told in every case.
    if (m_camera != nullptr && object == static_cast<LManageCLBKObject*>(m_camera)) {
        Unbind();
        if (CIWorld* world = ScriptWorld())
            world->ForgetCamera(this);
        m_camera = nullptr;
    }
    CILocation::EngineObjectDestroyed(object);
}

int32_t CICamera::OnObjectDeleted(CIBaseClassImpl* object) {
    if (object == nullptr)
        return 0;
    // The world is checked first; the deletion of the target Window or Surface unbinds the camera
    // and calls SetBusyOnce.
    if (object == ScriptWorld()) {
        ForgetWorld();
        return 0;
    }
    if (object == m_targetObject || object == m_target) {
        Unbind();
        SetBusyOnce();
        return 0;
    }
    return CILocation::OnObjectDeleted(object);
}

void CICamera::Destroy(int32_t releaseAll) {
    // Followers and listener go first, then the binding and the world's record. The engine camera
    // pointer is saved so that, after the base class is destroyed, the camera can be taken out of
    // the world's list while an engine world still exists; the object deletes itself last.
    DropFollowersAndListener();
    Unbind();
    CIWorld* world = ScriptWorld();
    L3DCamera* camera = m_camera;
    if (world != nullptr)
        world->ForgetCamera(this);
    m_camera = nullptr;
    UnlinkEngineObject();
    CILocation::Destroy(releaseAll);
    if (camera != nullptr && world != nullptr && world->GetEngineWorld() != nullptr)
        world->GetEngineWorld()->GetCameraList().DeleteCamera(camera);
    delete this;
}

// Null when the object is not an engine camera or the wrapper cannot be allocated.
CILocation* CICamera::Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object) {
    auto* engineCamera = dynamic_cast<L3DCamera*>(object);
    if (engineCamera == nullptr)
        return nullptr;
    auto* wrapper = new (std::nothrow) CICamera(interpretor);
    if (wrapper == nullptr)
        return nullptr;
    // No render target yet: "SetRender" binds it, and the world lists it then.
    wrapper->m_camera = engineCamera;
    wrapper->SetWorld(world);
    wrapper->BindEngineObject(engineCamera, engineCamera, nullptr);
    wrapper->RecordSampleMotion();
    return wrapper;
}

// Binds the class id to its factory and registers Wrap for the camera kind.
void RegisterCameraClass() {
    RegisterClassBinding(kClassCamera, {&MakeScriptObject<CICamera>, nullptr});
    CILocation::RegisterWrapperFactory(L3DObject::kKindCamera, &CICamera::Wrap);
}

// The two animation layers of an Object. A layer's definitions are the
// engine's named tracks: first, last and start (the restart frame), and the
// pass-through values 0 to 2 as the loop count and the rates at speed 0 and
// 100 (percent of a frame per 20 ms). Each layer plays through its own
// frame cursor in fixed-rate timing; its rate is the speed's blend of the
// two rates, so a rate of 0 holds the frame.
#include "engine3d/animated_object.h"
#include "engine3d/mesh_bases.h"
#include "engine3d/object.h"
#include "script3d/ci_object.h"


namespace {
// The cursor's fixed-rate mode; the rate itself comes from GetFrameDelay.
constexpr int32_t kFixedRateMode = 1;
// Defaults for an added definition's absent arguments: endless loops, a rate of 0 at speed 0 and
// 65535 at speed 100. At speed 50 these give trunc(32767.5) = 32767.
constexpr int32_t kDefaultLoops = CFrameCursor::kEndless;
constexpr int32_t kDefaultRate0 = 0;
constexpr int32_t kDefaultRate100 = 65535;

// These name the three pass-through slots of a track record: slot 0 is the loop count, slot 1 the
// rate at speed 0 and slot 2 the rate at speed 100.
int32_t& Loops(LTrackRecord& t) { return t.pass[0]; }
int32_t& Rate0(LTrackRecord& t) { return t.pass[1]; }
int32_t& Rate100(LTrackRecord& t) { return t.pass[2]; }

// trunc(((100 - speed) * rate0 + speed * rate100) * 0.01)
int32_t BlendedRate(const LTrackRecord& t, int32_t speed) {
    // The blend is worked in double so the products cannot overflow, and the result is clamped
    // into the int32 range before the cast. Example: rate0 100, rate100 300 and speed 25 give
    // (75*100 + 25*300)*0.01 = 150.
    const double blend = ((100.0 - speed) * t.pass[1] + double(speed) * t.pass[2]) * 0.01;
    return blend >= 2147483647.0 ? INT32_MAX : blend <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(blend);
}

// The restart frame must lie within first..last. With 10..40, a start of 5 fails and a start of 40
// passes.
bool ValidRange(const LTrackRecord& t) { return t.first <= t.last && t.first <= t.start && t.start <= t.last; }

// An empty name is treated like an absent one, so callers see null for both.
const char* NameArg(CInterpretor* in, int32_t i) {
    const char* name = ArgTextOrNull(in, i);
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}
}  // namespace

// ---- layers ----

LAnimationIK* CIObject::KinematicTable() const { return AnimationTableOf(m_object); }

// Mesh mode needs an engine kind with the owned bit, and kinematic mode needs a track table. Each
// failure raises its own error, but the layer returned depends on the mode alone.
int32_t CIObject::ActiveLayer() {
    if (m_animMode == kModeMesh) {
        if ((m_object->GetKind() & L3DObject::kKindOwnedBit) == 0)
            RaiseError(m_interpretor, kErrorLayerWithoutFrames);
        return kLayerMesh;
    }
    if (KinematicTable() == nullptr)
        RaiseError(m_interpretor, kErrorLayerNotAnimated);
    return kLayerKinematic;
}

// The name is looked up among the engine object's own tracks for the mesh layer, or among the
// kinematic table's tracks otherwise. The result is null for a null name, a missing engine object
// or a missing table.
LTrackRecord* CIObject::FindDefinition(int32_t layer, const char* name) const {
    if (name == nullptr || m_object == nullptr)
        return nullptr;
    if (layer == kLayerMesh)
        return m_object->FindTrack(name);
    LAnimationIK* table = KinematicTable();
    return table != nullptr ? table->FindTrack(name) : nullptr;
}

// This is the definition the cursor callbacks read first, last and restart frame from. It is null
// without an engine object or table.
LTrackRecord* CIObject::SelectedDefinition(int32_t layer) const {
    if (m_object == nullptr)
        return nullptr;
    if (layer == kLayerMesh)
        return m_object->GetCurrentTrack();
    LAnimationIK* table = KinematicTable();
    return table != nullptr ? table->GetCurrentTrack() : nullptr;
}

// This answers 0 without selecting when the name is unknown. On the kinematic branch,
// KinematicTable() is non-null because the lookup just went through it.
int32_t CIObject::SelectDefinition(int32_t layer, const char* name) {
    if (FindDefinition(layer, name) == nullptr)
        return 0;
    return layer == kLayerMesh ? m_object->SelectTrack(name) : KinematicTable()->SelectTrack(name);
}

// A zero ticker is what IsLayerPlaying reads as stopped. Clearing m_movementLayer keeps
// StopAnimation from stopping a later play of this layer that no movement started.
void CIObject::StopLayer(int32_t layer) {
    Layer& l = m_layers[layer];
    if (l.ticker != 0)
        RemoveTickObject(m_interpretor, l.ticker);
    l.ticker = 0;
    if (m_movementLayer == layer)
        m_movementLayer = -1;
}

void CIObject::StopLayers() {
    for (int32_t layer = 0; layer < kLayerCount; ++layer)
        StopLayer(layer);
}

// ---- what the cursors ask ----

int32_t CIObject::GetCurrentFrame(uint32_t layer) {
    if (m_object == nullptr)
        return 0;
    if (layer == kLayerMesh)
        return m_object->GetCurrentFrame();
    LAnimationIK* table = KinematicTable();
    return table != nullptr ? table->GetFrame() : 0;
}

// Both the cursors and the script members set frames through here. LocationChanged runs for either
// layer, so the views pick up the new pose.
void CIObject::SetFrame(int32_t frame, uint32_t layer) {
    if (m_object == nullptr)
        return;
    if (layer == kLayerMesh) {
        m_object->SetFrame(frame);
        m_object->RefreshBox(1);  // the box of the frame on show
    } else if (LAnimationIK* table = KinematicTable())
        table->SetFrame(frame);
    LocationChanged();
}

// SetFrame's LocationChanged already told the views.
void CIObject::Update(uint32_t) {}

// The cursor calls this when play ends. A layer number out of range is ignored; stopping a layer
// clears its ticker, so it no longer reads as playing.
void CIObject::EndPlay(uint32_t layer) {
    if (layer < kLayerCount)
        StopLayer(static_cast<int32_t>(layer));
}

// The frame number is unused: every frame of a layer gets the rate that PlayLayer or SetAnimSpeed
// stored in timing.
int32_t CIObject::GetFrameDelay(int32_t, uint32_t layer) { return layer < kLayerCount ? m_layers[layer].timing : 0; }

int32_t CIObject::GetFirstFrame(uint32_t layer) {
    const LTrackRecord* t = SelectedDefinition(static_cast<int32_t>(layer));
    return t != nullptr ? t->first : 0;
}

int32_t CIObject::GetLastFrame(uint32_t layer) {
    const LTrackRecord* t = SelectedDefinition(static_cast<int32_t>(layer));
    return t != nullptr ? t->last : 0;
}

// The cursor's frame limit is the selected definition's restart frame.
int32_t CIObject::GetFrameLimit(uint32_t layer) {
    const LTrackRecord* t = SelectedDefinition(static_cast<int32_t>(layer));
    return t != nullptr ? t->start : 0;
}

// ---- definitions ----

int32_t CIObject::AddAnimDefinition() {
    // Worked example: AddAnimDefinition("walk", 10) with a Main track ending at 40 gives first 10,
    // last 40, endless loops, restart 10 and rates 0 and 65535.
    CInterpretor* in = m_interpretor;
    const int32_t layer = ActiveLayer();
    const char* name = NameArg(in, 0);
    // An absent last frame is the last of the layer's own "Main" track.
    const LTrackRecord* main = FindDefinition(layer, LAnimationIK::kMainTrack);
    LTrackRecord t = {};
    const auto intArg = [&](int32_t i, int32_t absent) {
        const int32_t v = GetArgInt(in, i);
        // An argument past the count, or one left at the default value, takes the absent value.
        return i >= GetArgCount(in) || v == kArgDefaultInt ? absent : v;
    };
    t.first = intArg(1, 0);
    t.last = intArg(2, main != nullptr ? main->last : 0);
    Loops(t) = intArg(3, kDefaultLoops);
    // An absent restart frame is the first: a range that starts later is
    // not refused for a restart it was not given.
    t.start = intArg(4, t.first);
    Rate0(t) = intArg(5, kDefaultRate0);
    Rate100(t) = intArg(6, kDefaultRate100);
    // A missing name or a restart frame outside first..last raises bad argument before the engine
    // sees the track. A zero from the engine's AddTrack raises the engine error.
    if (name == nullptr || !ValidRange(t))
        RaiseError(in, kErrorBadArgument);
    const int32_t added = layer == kLayerMesh ? m_object->AddTrack(name, t) : KinematicTable()->AddTrack(name, t);
    if (added == 0)
        RaiseError(in, kErrorAnimationEngine);
    return 0;
}

int32_t CIObject::SetAnimDefinition() {
    CInterpretor* in = m_interpretor;
    const int32_t layer = ActiveLayer();
    LTrackRecord* found = FindDefinition(layer, NameArg(in, 0));
    if (found == nullptr)
        RaiseError(in, kErrorUnknownAnimation);
    // The change is made on a copy and written back only after ValidRange passes, so a rejected
    // change leaves the definition as it was. Arguments 1 to 6 are first, last, loops, restart,
    // rate0 and rate100, and an absent one keeps its value. A playing layer keeps the timing it
    // started with.
    LTrackRecord t = *found;
    int32_t* fields[] = {&t.first, &t.last, &Loops(t), &t.start, &Rate0(t), &Rate100(t)};
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t v = GetArgInt(in, i + 1);
        if (i + 1 < GetArgCount(in) && v != kArgDefaultInt)
            *fields[i] = v;
    }
    if (!ValidRange(t))
        RaiseError(in, kErrorBadArgument);
    *found = t;
    return 0;
}

int32_t CIObject::DelAnimDefinition() {
    CInterpretor* in = m_interpretor;
    const int32_t layer = ActiveLayer();
    const char* name = NameArg(in, 0);
    LTrackRecord* found = FindDefinition(layer, name);
    if (found == nullptr)
        RaiseError(in, kErrorUnknownAnimation);
    // The cursor callbacks read the selected definition, so the layer is stopped before the
    // selected definition is deleted.
    if (found == SelectedDefinition(layer))
        StopLayer(layer);
    if (layer == kLayerMesh)
        m_object->DeleteTrack(name);
    else
        KinematicTable()->DeleteTrack(name);
    return 0;
}

int32_t CIObject::SetAnim() {
    const int32_t layer = ActiveLayer();
    const char* name = NameArg(m_interpretor, 0);
    const LTrackRecord* found = FindDefinition(layer, name);
    if (found == nullptr)
        RaiseError(m_interpretor, kErrorUnknownAnimation);
    // Play is stopped before the selection changes, and the definition's first frame is then
    // shown.
    StopLayer(layer);
    SelectDefinition(layer, name);
    SetFrame(found->first, static_cast<uint32_t>(layer));
    return 0;
}

int32_t CIObject::GetAnim() {
    const LTrackRecord* t = SelectedDefinition(ActiveLayer());
    // The answer is an empty string when nothing is selected.
    Result(m_interpretor)->SetString(t != nullptr ? t->name : "", 0);
    return 0;
}

int32_t CIObject::GetNFrames() {
    const int32_t layer = ActiveLayer();
    // With a name, this counts that definition (0 if the name is unknown); otherwise it counts the
    // selected one. The count is inclusive: 10..40 gives 31.
    const LTrackRecord* t = GetArgCount(m_interpretor) > 0 && !IsArgDefault(m_interpretor, 0)
                                ? FindDefinition(layer, NameArg(m_interpretor, 0))
                                : SelectedDefinition(layer);
    return Answer(t != nullptr ? t->last - t->first + 1 : 0);
}

// ---- frames ----

int32_t CIObject::SetFrameMember() {
    CInterpretor* in = m_interpretor;
    const int32_t layer = ActiveLayer();
    // Only an integer argument is taken; a float or text argument raises bad argument.
    if (GetArgCount(in) < 1 || GetArg(in, 0)->GetTag() != CValue::kInt)
        RaiseError(in, kErrorBadArgument);
    // The cursor shows a frame within the definition; others change nothing.
    if (SelectedDefinition(layer) != nullptr)
        m_layers[layer].cursor.SetFrame(GetArgInt(in, 0), TickerTime(in));
    return 0;
}

int32_t CIObject::GetFrame() { return Answer(GetCurrentFrame(static_cast<uint32_t>(ActiveLayer()))); }

int32_t CIObject::NextFrame() { return StepFrame(true); }
int32_t CIObject::PreviousFrame() { return StepFrame(false); }

// One frame on or back within the selected definition, wrapping at its ends.
int32_t CIObject::StepFrame(bool forward) {
    // On the mesh branch the box is refreshed for the new frame. LocationChanged then brings the
    // views up to date for either layer.
    if (ActiveLayer() == kLayerMesh) {
        forward ? m_object->NextFrame() : m_object->PrevFrame();
        m_object->RefreshBox(1);
    } else {
        forward ? KinematicTable()->NextFrame() : KinematicTable()->PrevFrame();
    }
    LocationChanged();
    return 0;
}

// ---- playing ----

int32_t CIObject::PlayLayer(int32_t layer, int32_t index) {
    CInterpretor* in = m_interpretor;
    Layer& l = m_layers[layer];
    // Where the layer was, for a definition that takes over without RESTART.
    const bool wasPlaying = l.ticker != 0;
    const int32_t a = GetCurrentFrame(layer), b = GetFirstFrame(layer), c = GetLastFrame(layer);
    StopLayer(layer);

    const char* name = NameArg(in, index);
    LTrackRecord* t = FindDefinition(layer, name);
    if (t == nullptr)
        return 0;
    // Speed defaults to 50 and must be 1..100. Any later non-default argument is an option.
    int32_t speed = kDefaultSpeed;
    if (index + 1 < GetArgCount(in) && !IsArgDefault(in, index + 1))
        speed = GetArgInt(in, index + 1);
    if (speed <= 0 || speed > 100)
        RaiseError(in, kErrorBadArgument);
    uint32_t flags = 0;
    bool restart = false;
    for (int32_t i = index + 2; i < GetArgCount(in); ++i) {
        if (IsArgDefault(in, i))
            continue;
        const uint32_t option = static_cast<uint32_t>(GetArgInt(in, i));
        // An option whose high 16 bits are not the family raises bad argument. RESTART is taken
        // out, and every other option's low 16 bits go into the cursor's play flags.
        if ((option & 0xFFFF0000u) != kOptionFamily)
            RaiseError(in, kErrorBadArgument);
        if (option == kOptionRestart)
            restart = true;
        else
            flags |= option & 0xFFFFu;
    }

    SelectDefinition(layer, name);
    // A reverse play starts from the last frame, a forward one from the first.
    const bool reverse = (flags & CFrameCursor::kBackward) != 0;
    int32_t start = reverse ? t->last : t->first;
    if (wasPlaying && !restart) {
        // The product is taken in 64 bits. Example: the old definition 0..10 was at frame 5 and
        // the new one is 20..40, so start = 20 + 20*5/10 = 30. A one-frame old range maps to the
        // new first frame, and a result outside the new range keeps the plain start.
        const int64_t relative = c == b ? t->first : t->first + int64_t(t->last - t->first) * (a - b) / (c - b);
        if (relative >= t->first && relative <= t->last)
            start = static_cast<int32_t>(relative);
    }
    SetFrame(start, static_cast<uint32_t>(layer));

    const uint32_t now = TickerTime(in);
    // The cursor is set up before the restart check, but the tick object is added only after that
    // check.
    l.cursor.Init(this, now, kFixedRateMode);
    l.cursor.m_playFlags = flags;
    // The loop counter and the loop count both start from the definition's loop count.
    l.cursor.m_loopCounter = l.cursor.m_loopCount = Loops(*t);
    l.timing = BlendedRate(*t, speed);
    // A looping definition must be able to start its next loop somewhere
    // other than where the loop ends.
    if (Loops(*t) != 0 && t->start == (reverse ? t->first : t->last))
        RaiseError(in, kErrorAnimationRestartAtEnd);
    l.ticker = AddTickObject(in, &l.cursor);
    LocationChanged();
    // The ticker handle is the answer. PlayAnimationArgs reads 0 as not started, which is what an
    // unknown definition gives.
    return static_cast<int32_t>(l.ticker);
}

int32_t CIObject::PlayAnim() { return Answer(PlayLayer(ActiveLayer(), 0)); }

int32_t CIObject::StopAnim() {
    StopLayer(ActiveLayer());
    return 0;
}

int32_t CIObject::SetAnimSpeed() {
    CInterpretor* in = m_interpretor;
    const int32_t layer = ActiveLayer();
    const LTrackRecord* t = SelectedDefinition(layer);
    // This answers 0 when the layer is not playing or has no selection. Otherwise the new rate is
    // what GetFrameDelay hands the cursor from now on.
    if (!IsLayerPlaying(layer) || t == nullptr)
        return Answer(0);
    const int32_t speed = GetArgInt(in, 0);
    // The unsigned compare turns a negative speed into a large value, so only 0..100 passes.
    // Unlike PlayLayer, a speed of 0 is accepted here and gives rate0 alone.
    if (static_cast<uint32_t>(speed) > 100u)
        RaiseError(in, kErrorBadArgument);
    m_layers[layer].timing = BlendedRate(*t, speed);
    return 0;
}

int32_t CIObject::SetAnimMode() {
    int32_t mode = GetArgInt(m_interpretor, 0);
    // An absent mode means kinematic. Switching mode stops the layer of the old mode; the new mode
    // is checked against the engine kind only by ActiveLayer in the next animation member.
    if (GetArgCount(m_interpretor) < 1 || mode == kArgDefaultInt)
        mode = kModeKinematic;
    if (mode != int32_t(kModeKinematic) && mode != int32_t(kModeMesh))
        RaiseError(m_interpretor, kErrorBadArgument);
    if (static_cast<uint32_t>(mode) != m_animMode)
        StopLayer(m_animMode == kModeMesh ? kLayerMesh : kLayerKinematic);
    m_animMode = static_cast<uint32_t>(mode);
    return 0;
}

int32_t CIObject::GetAnimMode() { return Answer(static_cast<int32_t>(m_animMode)); }

// ---- the movements' link ----

bool CIObject::PlayAnimationArgs(int32_t index) {
    // Without an engine object the movement gets false before any of ActiveLayer's checks run.
    if (m_object == nullptr)
        return false;
    const int32_t layer = ActiveLayer();
    if (PlayLayer(layer, index) == 0)
        return false;
    // This is recorded after PlayLayer, whose StopLayer has just cleared it, so StopAnimation
    // stops only the layer this movement started.
    m_movementLayer = layer;
    return true;
}

void CIObject::StopAnimation() {
    if (m_movementLayer >= 0)
        StopLayer(m_movementLayer);
}

// QTime's video effects: an effect drawn over the movie's video track into a
// track of its own, its type and parameters given by the member or chosen in
// the layer's effect dialog.
#include "media/ci_qtime.h"
#include "media/ci_qtime_members.h"

#include "media/qtime_effects.h"

#include <cstring>

namespace {

constexpr uint32_t kEffectTypeAtom = QtCode("what");
constexpr uint32_t kSourceAtom = QtCode("src ");
constexpr uint32_t kFirstSource = QtCode("srcA");

// An atom container given back to the layer on every way out, the error's
// unwinding included.
class CAtoms {
public:
    explicit CAtoms(void* container) : m_container(container) {}
    ~CAtoms() {
        if (m_container != nullptr) OsQuickTime()->DisposeAtomContainer(m_container);
    }
    CAtoms(const CAtoms&) = delete;
    CAtoms& operator=(const CAtoms&) = delete;
    void* Get() const { return m_container; }
    bool Add(uint32_t type, const uint8_t* data, int32_t size) {
        return m_container != nullptr && OsQuickTime()->InsertAtom(m_container, type, data, size);
    }
    bool AddCode(uint32_t type, uint32_t code) {
        uint8_t bytes[4];
        PutBigEndian32(bytes, code);
        return Add(type, bytes, 4);
    }

private:
    void* m_container;
};

}  // namespace

void CIQTime::DisposeChosenEffect() {
    if (m_chosenEffect != nullptr) OsQuickTime()->DisposeAtomContainer(m_chosenEffect);
    m_chosenEffect = nullptr;
}

// The description is made before any track, so that an effect refused with
// error 14 leaves the movie as it was.
bool CIQTime::ApplyEffect(uint32_t type, const CQtEffect* effect) {
    if (m_movie == nullptr || m_controller != nullptr) return false;
    COsQuickTime* qt = OsQuickTime();
    void* source = qt->FindTrack(m_movie, kQtVideoMedia, kQtByMediaType);
    if (source == nullptr) return false;
    const int32_t quality = CodecQuality(ArgOr(0, 512));
    CAtoms description(qt->NewAtomContainer());
    bool made = type != 0 && description.AddCode(kEffectTypeAtom, type) && description.AddCode(kSourceAtom, kFirstSource);
    for (int32_t i = 0; made && effect != nullptr && i < effect->count; ++i) {
        const CQtEffectParameter& parameter = effect->parameters[i];
        const std::vector<uint8_t> data = EncodeQtParameter(parameter.kind, ArgOr(i + 1, 0));
        made = description.Add(parameter.atom, data.data(), int32_t(data.size()));
    }
    if (!made) RaiseError(m_interpretor, kErrorBadArgument);
    CQtEffectTrack target;
    if (!qt->NewEffectTrack(m_movie, source, &target)) return false;
    return qt->AddEffectSample(target, description.Get(), quality);
}

int32_t CIQTime::AddEffect() {
    const CQtEffect* effect = FindQtEffect(GetCurrentMemberId(m_interpretor));
    return Answer(effect != nullptr && ApplyEffect(effect->type, effect) ? 1 : 0);
}

int32_t CIQTime::EffectFromDialog() {
    if (m_movie == nullptr || m_controller != nullptr || m_chosenEffect == nullptr) return Answer(0);
    const bool added = ApplyEffect(OsQuickTime()->AtomCode(m_chosenEffect, kEffectTypeAtom), nullptr);
    DisposeChosenEffect();
    return Answer(added ? 1 : 0);
}

// Confirmed: 1; cancelled or no effects to choose from: 0; any other
// failure ends the member without a result.
int32_t CIQTime::ChooseEffectDialog() {
    COsQuickTime* qt = OsQuickTime();
    DisposeChosenEffect();
    m_chosenEffect = qt->NewAtomContainer();
    if (m_chosenEffect == nullptr) return Answer(0);
    switch (qt->RunEffectDialog(m_chosenEffect)) {
    case COsQuickTime::kDialogConfirmed: return Answer(1);
    case COsQuickTime::kDialogCancelled:
    case COsQuickTime::kNoEffectList: return Answer(0);
    case COsQuickTime::kDialogFailed: break;
    }
    return 0;
}

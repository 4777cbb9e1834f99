/*
 * Stores input settings as a tree: named settings, each with three preferred device types and a
 * list of players, each player owning actions and bindings. A player owns its bindings in one list
 * per device type, while each action keeps non-owning pointers to the same bindings in matching
 * per-type lists. Adding or removing a binding must therefore update both sides. Device types map
 * to list positions through DeviceListIndex, and an unknown type answers a shared empty list or
 * null.
 */
#include "input/input_settings.h"

#include "input/text_no_case.h"

#include <algorithm>
#include <cstring>

namespace {

// Entry i stands for device type i + 1: DeviceTypeOfWord returns i + 1, and WordOfDeviceType reads
// back through DeviceListIndex.
const char* const kDeviceWords[kGameDeviceTypeCount] = {"Mouse", "Joystick", "Keyboard"};
// Shared empty lists, returned by reference for an unknown device type.
const std::vector<CInputBinding*> kNoBindingRefs;
const std::vector<std::unique_ptr<CInputBinding>> kNoBindings;

template <typename T>
T* At(const std::vector<std::unique_ptr<T>>& list, int32_t index) {
    // Any index outside the list, negative ones included, answers null.
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

uint32_t DeviceTypeOfWord(const char* word) {
    for (int i = 0; i < kGameDeviceTypeCount; ++i)
        if (StartsWithNoCase(word, kDeviceWords[i])) return static_cast<uint32_t>(i + 1);
    return kGameDeviceNone;
}

const char* WordOfDeviceType(uint32_t deviceType) {
    const int list = DeviceListIndex(deviceType);
    return list < 0 ? nullptr : kDeviceWords[list];
}

CInputControlRef MakeControlRef(const char* name, uint32_t fallbackType) {
    CInputControlRef ref;
    ref.name = name;
    ref.row = FindControlRow(name);
    // A name found in the control table takes its device type and id from that row; an unknown
    // name keeps the caller's type and the id as constructed.
    if (ref.row >= 0) {
        ref.deviceType = ControlNameTable[ref.row].deviceType;
        ref.controlId = ControlNameTable[ref.row].controlId;
    } else {
        ref.deviceType = fallbackType;
    }
    return ref;
}

const std::vector<CInputBinding*>& CInputAction::GetBindings(uint32_t deviceType) const {
    const int list = DeviceListIndex(deviceType);
    return list < 0 ? kNoBindingRefs : m_bindings[list];
}

CInputAction* CInputPlayer::GetAction(int32_t index) const { return At(m_actions, index); }

CInputAction* CInputPlayer::FindAction(const char* name) const {
    for (const auto& action : m_actions)
        if (std::strcmp(action->m_name.c_str(), name) == 0) return action.get();
    return nullptr;
}

CInputAction* CInputPlayer::FindActionNoCase(const char* name) const {
    // Every value query looks its action up: names of another length are
    // passed over without comparing their characters.
    const int length = static_cast<int>(std::strlen(name));
    for (const auto& action : m_actions)
        if (action->m_name.GetLength() == length && EqualsNoCase(action->m_name.c_str(), name)) return action.get();
    return nullptr;
}

CInputAction* CInputPlayer::AddAction(const char* name) {
    m_actions.push_back(std::make_unique<CInputAction>(name));
    return m_actions.back().get();
}

int CInputPlayer::RemoveAction(const char* name) {
    CInputAction* action = FindAction(name);
    if (!action) return 0;
    // Each RemoveBinding call takes the last binding out of this list too, so the loop ends; the
    // binding also leaves the player's owned list first.
    for (auto& list : action->m_bindings)
        while (!list.empty()) RemoveBinding(list.back());
    // FindAction matched above, so find_if always finds the action here.
    m_actions.erase(std::find_if(m_actions.begin(), m_actions.end(),
                                 [action](const std::unique_ptr<CInputAction>& a) { return a.get() == action; }));
    return 1;
}

CInputBinding* CInputPlayer::AddBinding(const char* deviceWord, const char* actionName, const char* control) {
    return AddBindingOfType(DeviceTypeOfWord(deviceWord), actionName, control);
}

CInputBinding* CInputPlayer::AddBindingOfType(uint32_t deviceType, const char* actionName, const char* control) {
    const int list = DeviceListIndex(deviceType);
    // An unknown device type adds nothing, not even the action.
    if (list < 0) return nullptr;
    CInputAction* action = FindAction(actionName);
    // Actions are matched by exact case; a missing one is created, so a binding never names an
    // absent action.
    if (!action) action = AddAction(actionName);
    auto binding = std::make_unique<CInputBinding>();
    binding->deviceType = deviceType;
    binding->actionName = actionName;
    binding->control = MakeControlRef(control, deviceType);
    // Both lists grow first, so that a failure leaves neither holding the binding.
    m_bindings[list].reserve(m_bindings[list].size() + 1);
    action->m_bindings[list].reserve(action->m_bindings[list].size() + 1);
    action->m_bindings[list].push_back(binding.get());
    m_bindings[list].push_back(std::move(binding));
    // The local pointer was moved from, so the new binding is read back from the owned list.
    return m_bindings[list].back().get();
}

void CInputPlayer::AddExtraControl(CInputBinding* binding, const char* control) {
    // An unknown extra control name falls back to the binding's own device type.
    binding->extras.push_back(MakeControlRef(control, binding->deviceType));
}

void CInputPlayer::RemoveBinding(CInputBinding* binding) {
    const int list = DeviceListIndex(binding->deviceType);
    if (list < 0) return;
    for (auto& action : m_actions) {
        auto& refs = action->m_bindings[list];
        // Any action may hold the pointer, so every action's list of that type is searched.
        refs.erase(std::remove(refs.begin(), refs.end(), binding), refs.end());
    }
    auto& owned = m_bindings[list];
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [binding](const std::unique_ptr<CInputBinding>& b) { return b.get() == binding; }),
                owned.end());
}

const std::vector<std::unique_ptr<CInputBinding>>& CInputPlayer::GetBindings(uint32_t deviceType) const {
    const int list = DeviceListIndex(deviceType);
    return list < 0 ? kNoBindings : m_bindings[list];
}

CInputSetting::CInputSetting(const char* name) : m_name(name) { ResetPreferredTypes(); }

void CInputSetting::SetPreferredTypes(const uint32_t* types, int32_t count) {
    // At most three types are taken; a shorter list leaves the later preferences unchanged.
    for (int32_t i = 0; i < count && i < 3; ++i) m_preferred[i] = types[i];
}

// Start tries a player's devices in this order: joystick, then keyboard, then mouse.
void CInputSetting::ResetPreferredTypes() {
    m_preferred[0] = kGameDeviceJoystick;
    m_preferred[1] = kGameDeviceKeyboard;
    m_preferred[2] = kGameDeviceMouse;
}

CInputPlayer* CInputSetting::GetPlayer(int32_t index) const { return At(m_players, index); }

CInputPlayer* CInputSetting::AddPlayer() {
    m_players.push_back(std::make_unique<CInputPlayer>());
    return m_players.back().get();
}

CInputPlayer* CInputSetting::ReplacePlayer(int32_t index) {
    if (!GetPlayer(index)) return nullptr;
    // The old player and everything it owned is destroyed, and the new one keeps the same index.
    m_players[index] = std::make_unique<CInputPlayer>();
    return m_players[index].get();
}

int CInputSetting::RemovePlayer(int32_t index) {
    if (!GetPlayer(index)) return 0;
    // Later players shift down by one index.
    m_players.erase(m_players.begin() + index);
    return 1;
}

CInputSetting* CInputSettingList::Get(int32_t index) const { return At(m_settings, index); }

int32_t CInputSettingList::FindNoCase(const char* name) const {
    for (size_t i = 0; i < m_settings.size(); ++i)
        if (EqualsNoCase(m_settings[i]->GetName().c_str(), name)) return static_cast<int32_t>(i);
    return -1;
}

CInputSetting* CInputSettingList::Add(const char* name) {
    m_settings.push_back(std::make_unique<CInputSetting>(name));
    return m_settings.back().get();
}

int CInputSettingList::Remove(int32_t index) {
    // An out-of-range index answers 0 and leaves the list unchanged.
    if (index < 0 || index >= GetCount()) return 0;
    m_settings.erase(m_settings.begin() + index);
    return 1;
}

#pragma once
// The game input settings: named settings, each with its preferred device
// types and its players; each player has actions, and each action is bound per
// device type to controls of that type (a main control and the additional
// controls that must be active with it, such as a modifier key).
//
// A player owns its bindings, one list per device type; each action refers to
// the same bindings in lists of its own. The editing operations keep the two
// views consistent: every binding is in exactly one player list and in the
// matching list of exactly one action of that player.
//
// Control names are kept as written: a name that is not in the control table
// (or a spoken phrase) still round-trips through the settings file.
#include "input/control_names.h"
#include "runtime/base/ref_string.h"

#include <cstdint>
#include <memory>
#include <vector>

class CInputDeviceHandle;

// One control of a binding: its device type, its name as written, and the
// table row it names (-1 and id 0 when none).
struct CInputControlRef {
    uint32_t deviceType = kGameDeviceNone;
    CRefString name;
    uint32_t controlId = 0;
    int32_t row = -1;
};

// Resolves a control name against the table; `fallbackType` is the device type
// of a name the table does not know.
CInputControlRef MakeControlRef(const char* name, uint32_t fallbackType);

class CInputBinding {
public:
    virtual ~CInputBinding() {}

    uint32_t deviceType = kGameDeviceNone;  // the list it belongs to
    CRefString actionName;
    CInputControlRef control;               // the main control
    std::vector<CInputControlRef> extras;   // must be active at the same time
};

// Index of a device type's list (mouse 0, joystick 1, keyboard 2), or -1.
inline int DeviceListIndex(uint32_t deviceType) {
    return deviceType >= kGameDeviceMouse && deviceType <= kGameDeviceKeyboard ? static_cast<int>(deviceType) - 1 : -1;
}

class CInputAction {
public:
    explicit CInputAction(const char* name) : m_name(name) {}

    const CRefString& GetName() const { return m_name; }
    // The bindings of one device type, in order (owned by the player).
    const std::vector<CInputBinding*>& GetBindings(uint32_t deviceType) const;

private:
    friend class CInputPlayer;
    CRefString m_name;
    std::vector<CInputBinding*> m_bindings[kGameDeviceTypeCount];
};

class CInputPlayer {
public:
    CInputPlayer() = default;
    CInputPlayer(const CInputPlayer&) = delete;
    CInputPlayer& operator=(const CInputPlayer&) = delete;

    // The device the running setting gave this player (type 0 and null when none).
    uint32_t deviceType = kGameDeviceNone;
    CInputDeviceHandle* device = nullptr;

    int32_t GetActionCount() const { return static_cast<int32_t>(m_actions.size()); }
    CInputAction* GetAction(int32_t index) const;
    // First action of exactly that name (case counts); creates nothing.
    CInputAction* FindAction(const char* name) const;
    // First action of that name compared without regard to case.
    CInputAction* FindActionNoCase(const char* name) const;
    // Appends a new action (names may repeat).
    CInputAction* AddAction(const char* name);
    // Removes the action of that name (exact) with all its bindings; 0 when none.
    int RemoveAction(const char* name);

    // A new binding of `control` for the action of that exact name (created when
    // missing) in the list of the named device type: "Mouse", "Joystick" or
    // "Keyboard", recognised by its leading characters without regard to case.
    // Null (nothing added) for any other word.
    CInputBinding* AddBinding(const char* deviceWord, const char* actionName, const char* control);
    CInputBinding* AddBindingOfType(uint32_t deviceType, const char* actionName, const char* control);
    // Appends an additional control to one of this player's bindings.
    void AddExtraControl(CInputBinding* binding, const char* control);
    // Removes the binding from its action and from this player, and deletes it.
    void RemoveBinding(CInputBinding* binding);

    const std::vector<std::unique_ptr<CInputBinding>>& GetBindings(uint32_t deviceType) const;

private:
    std::vector<std::unique_ptr<CInputBinding>> m_bindings[kGameDeviceTypeCount];
    std::vector<std::unique_ptr<CInputAction>> m_actions;
};

class CInputSetting {
public:
    explicit CInputSetting(const char* name);

    const CRefString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    const uint32_t* GetPreferredTypes() const { return m_preferred; }
    // Copies at most three types; the rest keep their values.
    void SetPreferredTypes(const uint32_t* types, int32_t count);
    void ResetPreferredTypes();  // joystick, keyboard, mouse

    int32_t GetPlayerCount() const { return static_cast<int32_t>(m_players.size()); }
    CInputPlayer* GetPlayer(int32_t index) const;  // null when out of range
    CInputPlayer* AddPlayer();
    // A new empty player in place of the one at that index; null when out of range.
    CInputPlayer* ReplacePlayer(int32_t index);
    // Deletes the player with its bindings and actions; 0 when out of range.
    int RemovePlayer(int32_t index);

private:
    CRefString m_name;
    uint32_t m_preferred[3];
    std::vector<std::unique_ptr<CInputPlayer>> m_players;
};

// The ordered settings a manager holds and the settings file describes.
class CInputSettingList {
public:
    int32_t GetCount() const { return static_cast<int32_t>(m_settings.size()); }
    CInputSetting* Get(int32_t index) const;  // null when out of range
    // Index of the first setting of that name compared without regard to case, or -1.
    int32_t FindNoCase(const char* name) const;
    CInputSetting* Add(const char* name);
    // Deletes the setting at that index; 0 when out of range.
    int Remove(int32_t index);
    void Clear() { m_settings.clear(); }

private:
    std::vector<std::unique_ptr<CInputSetting>> m_settings;
};

// The device type a device word names ("Mouse", "Joystick", "Keyboard" by its
// leading characters, without regard to case), else kGameDeviceNone.
uint32_t DeviceTypeOfWord(const char* word);
// The word of a device type, or null for any other value.
const char* WordOfDeviceType(uint32_t deviceType);

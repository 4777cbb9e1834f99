#pragma once
// CIFFDevice: the script class "FFDevice", the force-feedback face of one
// player's joystick, handed out by a started GameInput.
//
// It keeps the player's index, not the device handle: a GameInput that stops
// and starts again (a window activation, "SaveSettings") closes the handles
// and opens new ones. Each call looks the player's current device up; with
// none, queries answer 0, -1 or the empty text and commands do nothing.
#include "runtime/classes/script_class.h"

class CIGameInput;
class CInputDevice;
class CInputDeviceHandle;

class CIFFDevice : public CIBaseClassImpl {
public:
    // creator null: an object made by "New", which is refused.
    CIFFDevice(CInterpretor* interpretor, CIGameInput* creator, int32_t player);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    int32_t OnObjectDeleted(CIBaseClassImpl* object) override;
    void ConstructFromArgs() override {}

    // The creator goes away or lets go of it: no device from now on.
    void DetachFromCreator() { m_creator = nullptr; }

private:
    int32_t RunControlPanel();
    int32_t GetDeviceType();
    int32_t GetDeviceSubType();
    int32_t GetDeviceName();
    int32_t GetDeviceProductName();
    int32_t GetAxisCount();
    int32_t GetButtonCount();
    int32_t CreateEffectFromFile();
    int32_t DownloadEffect();
    int32_t UnloadEffect();
    int32_t ContinueAllEffect();
    int32_t PauseAllEffect();
    int32_t ResetAllEffect();
    int32_t StopAllEffect();
    int32_t StartEffect();
    int32_t StopEffect();
    int32_t GetEffectName();
    int32_t GetEffectType();

    CInputDeviceHandle* Handle() const;
    CInputDevice* Device() const;
    // The effect index argument (omitted: 0); -1 when the call does nothing.
    int32_t EffectIndex() const;

    CIGameInput* m_creator;
    int32_t m_player;
};

void RegisterFFDeviceClass();

#pragma once
// The application's game-input object as the modules below the input module
// read it: the movement controllers ask whether a setting is started and the
// value of a player's action, and nothing else.
#include "runtime/classes/script_class.h"

class CGameInputAccess {
public:
    // Non-zero while a setting is started.
    virtual int32_t IsInputStarted() = 0;
    // 0 to 65535; 0 when not started or the player or action is unknown.
    virtual int32_t GetInputActionValue(int32_t player, const char* action) = 0;

protected:
    ~CGameInputAccess() = default;
};

// The application's game-input object (CProgramState::gameInput), or null
// when the package enables none.
inline CGameInputAccess* GameInputAccessOf(CInterpretor* interpretor) {
    return dynamic_cast<CGameInputAccess*>(ProgramState(interpretor).gameInput);
}

/*
 * Registers the input class tables and the keyboard, game-input and force-feedback classes, then
 * installs two runtime hooks. At run start, the application's game-input object is made when the
 * current program's game-input block has word B set and no object exists yet. On window
 * activation, an existing game-input object takes the newly active window. Both hooks catch the
 * runtime's errors and memory exhaustion and keep them pending, so nothing escapes the hook.
 */
#include "input/input_classes.h"

#include "input/ci_ff_device.h"
#include "input/ci_game_input.h"
#include "input/ci_keyboard.h"
#include "input/member_tables.h"
#include "runtime/package/program_container.h"

#include <new>

namespace {

// The package's game-input block with word B set: the run gets the
// application's game-input object.
void MakeApplicationGameInput(CInterpretor* in) {
    CProgramContainer* package = PackageOf(in);
    CBankSet* program = package != nullptr ? package->GetCurrentProgram() : nullptr;
    // An object already in the run state is kept, so a second run start makes nothing new.
    if (program == nullptr || program->GetGameInputWordB() == 0 || ProgramState(in).gameInput != nullptr)
        return;
    try {
        ProgramState(in).gameInput = CIGameInput::MakeApplicationObject(in);
    } catch (const CIError& error) {
        KeepPendingError(in, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    }
}

// Runs inside the window procedure: errors stay pending.
void FollowActiveWindow(CInterpretor* in, CIBaseClassImpl*, void* handle) {
    // A run-state object of any other class counts as none, and the hook does nothing.
    auto* input = dynamic_cast<CIGameInput*>(ProgramState(in).gameInput);
    if (input == nullptr)
        return;
    try {
        input->TakeActiveWindow(handle);
    } catch (const CIError& error) {
        KeepPendingError(in, error);
    } catch (const std::bad_alloc&) {
        KeepPendingError(in, CIError(kErrorOutOfMemory));
    }
}

}  // namespace

void RegisterInputClasses() {
    RegisterInputClassTables();
    RegisterKeyboardClass();
    RegisterGameInputClass();
    RegisterFFDeviceClass();
    SetRunStartHook(&MakeApplicationGameInput);
    SetWindowActivationHook(&FollowActiveWindow);
}

#pragma once
// Runs one generated member-call program (member_call_generator.h) on a loaded
// interpreter in a fresh temporary folder, and checks the interpreter's
// invariants after it: every object in a class's instance list belongs to
// that list and to this interpreter, its reference count covers the values
// recorded as holding it and each of them holds it; after the release at the
// end every instance list is empty. A broken invariant is reported as text.
#include "runtime/base/ci_error.h"
#include "runtime/base/error_text.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_value.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace membercalls {

struct COutcome {
    bool compiled = false;
    int32_t errorCode = -1;   // the error that stopped the run; -1: ran to its end
    std::string message;      // its text
    std::string broken;       // the first broken invariant; empty when all held
};

// One live object of a class, checked: empty when it holds.
inline std::string CheckInstance(CInterpretor& in, uint32_t id, CIBaseClassImpl* object, uint32_t position,
                                 const std::string& where) {
    if (object == nullptr)
        return where + ": null in the instance list";
    if (object->m_classId != id)
        return where + ": listed under another class id " + std::to_string(object->m_classId);
    if (object->m_interpretor != &in)
        return where + ": belongs to another interpreter";
    if (object->m_listPosition != position)
        return where + ": its list position is stale";
    // Native owners (a window's surface, a control's font) count
    // without a recorded value: the count covers at least the values.
    if (object->m_refCount < object->m_referrerCount)
        return where + ": reference count " + std::to_string(object->m_refCount) + " below its " +
               std::to_string(object->m_referrerCount) + " recorded holders";
    for (int32_t r = 0; r < object->m_referrerCount; ++r) {
        const CValue* holder = object->Referrers()[r];
        if (holder->GetTag() != CValue::kObject || holder->GetObject() != object)
            return where + ": a recorded holder no longer holds it";
    }
    return {};
}

// The live objects of every class list (and the script objects their
// slabs list), checked.
inline std::string CheckInstanceLists(CInterpretor& in) {
    for (uint32_t id = 0; id < CInterpretor::kClassSlotCount; ++id) {
        int32_t seen = 0;
        for (uint32_t position = in.GetFirstInstance(id); position != 0;) {
            const uint32_t at = position;
            CIBaseClassImpl* object = in.NextInstance(id, position);
            ++seen;
            const std::string broken =
                CheckInstance(in, id, object, at, "class " + std::to_string(id) + " object " + std::to_string(seen));
            if (!broken.empty())
                return broken;
        }
        if (id == kScriptObjectClassId) {
            std::string broken;
            in.ForEachObjectInSlabs([&](CIBaseClassImpl* object) {
                ++seen;
                if (broken.empty())
                    broken = CheckInstance(in, id, object, CIBaseClassImpl::kInSlabs,
                                           "script object in a slab " + std::to_string(seen));
            });
            if (!broken.empty())
                return broken;
        }
        if (seen != in.CountInstances(id))
            return "class " + std::to_string(id) + ": list walk and count differ";
    }
    return {};
}

// A fresh folder made the working folder for a run, removed with its files
// after it (the classes that touch the file system write there).
class CScratchFolder {
public:
    CScratchFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        m_previous = fs::current_path(ec);
        static unsigned serial = 0;
        for (;;) {
            m_path = fs::temp_directory_path(ec) / ("twmembers-" + std::to_string(Process()) + "-" + std::to_string(++serial));
            if (fs::create_directory(m_path, ec))
                break;
        }
        fs::create_directory(m_path / "d0", ec);  // so that "d0/f1.ini" can be made
        fs::current_path(m_path, ec);
    }
    ~CScratchFolder() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

private:
    static unsigned Process() {
        static const unsigned id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(&serialAnchor) >> 4);
        return id;
    }
    static inline int serialAnchor = 0;
    std::filesystem::path m_path, m_previous;
};

// Every error of a member call goes to the program's handler, so a run ends
// at its end, or with error 0 where the program was ended (the last window
// closed).
inline bool EndedCleanly(const COutcome& outcome) {
    return outcome.compiled && (outcome.errorCode == -1 || outcome.errorCode == 0);
}

inline COutcome RunProgram(const std::string& source) {
    COutcome outcome;
    CScratchFolder folder;
    CScriptCompiler compiler;
    compiler.AddSourceText("members", source.c_str(), static_cast<uint32_t>(source.size()), kModuleOwnsText);
    char text[256];
    if (!compiler.Compile()) {
        outcome.message = FormatErrorMessage(*compiler.GetLastError(), text, sizeof text, true);
        return outcome;
    }
    outcome.compiled = true;
    CCompiledProgram program = compiler.TakeProgram();
    CInterpretor interpretor;
    if (interpretor.Load() != 1) {
        outcome.broken = "the interpreter did not load";
        return outcome;
    }
    try {
        interpretor.PrepareRun(&program);
        if (!interpretor.Run(&program, 0)) {
            outcome.errorCode = interpretor.GetLastError()->code;
            outcome.message = FormatErrorMessage(*interpretor.GetLastError(), text, sizeof text, true);
        }
    } catch (const CIError& error) {
        outcome.errorCode = error.code;
        outcome.message = std::string("thrown: ") + FormatErrorMessage(error, text, sizeof text, true);
    }
    outcome.broken = CheckInstanceLists(interpretor);
    interpretor.ReleaseAll();
    if (outcome.broken.empty())
        for (uint32_t id = 0; id < CInterpretor::kClassSlotCount; ++id)
            if (interpretor.CountInstances(id) != 0) {
                outcome.broken = "class " + std::to_string(id) + " keeps objects after the release";
                break;
            }
    interpretor.Unload();
    return outcome;
}

}  // namespace membercalls

#pragma once
// Compiles a script and runs it on a loaded interpreter, as the media class
// tests run their bad-input tables through Program.OnError: true when it ran
// to its end, else false and the error's text in *error.
#include "runtime/base/error_text.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"

#include <string>

namespace media_test {

inline bool RunScript(CInterpretor& in, const char* name, const std::string& source, std::string* error) {
    CScriptCompiler compiler;
    compiler.AddSourceText(name, source.c_str(), uint32_t(source.size()), kModuleOwnsText);
    if (!compiler.Compile()) {
        char text[256] = "";
        if (compiler.GetLastError() != nullptr) FormatErrorMessage(*compiler.GetLastError(), text, sizeof text, true);
        *error = std::string("does not compile: ") + text;
        return false;
    }
    CCompiledProgram program = compiler.TakeProgram();
    in.PrepareRun(&program);
    if (in.Run(&program, 0)) return true;
    char text[256] = "";
    FormatErrorMessage(*in.GetLastError(), text, sizeof text, true);
    *error = text;
    return false;
}

}  // namespace media_test

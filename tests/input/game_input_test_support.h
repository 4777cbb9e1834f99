#pragma once
// Settings read from text for the manager tests.
#include "input/game_input_manager.h"
#include "runtime/io/buffer_stream.h"
#include "runtime/io/memory_stream.h"

#include <string>

inline int ReadSettingsText(CGameInputManager& manager, const std::string& text) {
    CMemoryStream stream;
    stream.Attach(text.data(), static_cast<int32_t>(text.size()));
    return manager.ReadInputSettings(&stream);
}


inline std::string WrittenSettings(const CGameInputManager& manager) {
    CBufferStream out;
    if (!manager.WriteInputSettings(&out)) return "<write failed>";
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

// A window handle for the tests: the manager only passes it on.
inline void* TestWindow() {
    static int window;
    return &window;
}

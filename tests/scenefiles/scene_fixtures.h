#pragma once
// The folders of the scene test fixtures and the saved-scene goldens, with
// Windows separators (the readers take package-style paths); empty where the
// build names none.
#include "tests/support/test_files.h"

#include <string>

inline std::string SceneFixtureFolder() {
#ifdef TW_SCENE_FIXTURES
    return WithBackslashes(TW_SCENE_FIXTURES);
#else
    return std::string();
#endif
}

#ifdef TW_RUV_GOLDENS
inline std::string RuvGoldenPath(const char* name) { return WithBackslashes(std::string(TW_RUV_GOLDENS) + "/" + name); }
#endif

#pragma once
// The folder of the scene test fixtures, with Windows separators (the
// readers take package-style paths); empty where the build names none.
#include <string>

inline std::string SceneFixtureFolder() {
#ifdef TW_SCENE_FIXTURES
    std::string folder = TW_SCENE_FIXTURES;
    for (char& c : folder)
        if (c == '/') c = '\\';
    return folder;
#else
    return std::string();
#endif
}

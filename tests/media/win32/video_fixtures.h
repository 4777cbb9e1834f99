#pragma once
// The AVI files and decodes that ffmpeg made for the video tests, by name
// (the build defines their folder when ffmpeg was found).
#include <string>

#ifdef TW_VIDEO_FIXTURES
inline std::string VideoFixture(const std::string& name) { return std::string(TW_VIDEO_FIXTURES) + "\\" + name; }
#endif

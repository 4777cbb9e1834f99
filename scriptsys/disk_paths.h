#pragma once
// Decomposition and composition of Windows paths for the disk script class:
// a path splits into drive ("C:"), directory (with its trailing separator),
// name and extension (with its dot), each part at most kPathPartChars
// characters; composing puts given parts back together, supplying the ":"
// after a drive letter, the "\\" after a directory and the "." before an
// extension when they are missing.
#include <string>

constexpr size_t kPathPartChars = 256;

struct PathParts {
    std::string drive, directory, name, extension;
};

enum class PathPart { kDrive, kDirectory, kName, kExtension };

// False (all parts empty) for a path too long to split (260 characters or more).
bool SplitPathParts(const char* path, PathParts* parts);
// A null part is left out. The result is cut to 259 characters.
std::string ComposePath(const char* drive, const char* directory, const char* name, const char* extension);
// The path with one part replaced (an empty text removes it).
std::string ReplacePathPart(const char* path, PathPart part, const char* text);

/*
 * Splits a path with SplitPath and cuts each part to kPathPartChars characters. Composing
 * concatenates the given parts and adds missing separators. ReplacePathPart combines the two: it
 * splits the path, swaps one part and composes the result again.
 */
#include "scriptsys/disk_paths.h"

#include "runtime/io/path_match.h"

namespace {

// A part longer than 256 characters keeps only its first 256.
std::string Cut(const CRefString& part) {
    std::string s = part.c_str();
    if (s.size() > kPathPartChars) s.resize(kPathPartChars);
    return s;
}

}  // namespace

bool SplitPathParts(const char* path, PathParts* parts) {
    CRefString drive, directory, name, extension;
    *parts = PathParts();
    if (!SplitPath(path, &drive, &directory, nullptr, &name, &extension)) return false;
    parts->drive = Cut(drive);
    parts->directory = Cut(directory);
    parts->name = Cut(name);
    parts->extension = Cut(extension);
    return true;
}

std::string ComposePath(const char* drive, const char* directory, const char* name, const char* extension) {
    std::string path;
    if (drive && drive[0]) {
        // Only the first character of the drive is used, so "C:" and "C" both give "C:".
        path += drive[0];
        path += ':';
    }
    if (directory && directory[0]) {
        path += directory;
        const char last = path.back();
        // Either slash already ends the directory, so "dir/" does not get a second separator.
        if (last != '\\' && last != '/') path += '\\';
    }
    if (name) path += name;
    if (extension && extension[0]) {
        // "txt" and ".txt" both produce ".txt".
        if (extension[0] != '.') path += '.';
        path += extension;
    }
    if (path.size() >= static_cast<size_t>(kMaxPathChars)) path.resize(kMaxPathChars - 1);
    return path;
}

std::string ReplacePathPart(const char* path, PathPart part, const char* text) {
    PathParts p;
    // A failed split is ignored; its empty parts mean that a path too long to split comes back as
    // the new part alone.
    SplitPathParts(path, &p);
    std::string* target = part == PathPart::kDrive       ? &p.drive
                          : part == PathPart::kDirectory ? &p.directory
                          : part == PathPart::kName      ? &p.name
                                                         : &p.extension;
    *target = text ? text : "";
    return ComposePath(p.drive.c_str(), p.directory.c_str(), p.name.c_str(), p.extension.c_str());
}

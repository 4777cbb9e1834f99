#pragma once
// Saving over a file without putting the old one at risk. The new contents
// are written to a temporary file in the target's folder (so that the final
// rename stays on one volume); only a complete temporary takes the target's
// place. A failed save deletes its temporary and nothing else.
//
// Only a missing target or a regular file is ever replaced. A target that is
// a folder, a device or a pipe is refused before anything is written: the
// savers' formats are no use there (some seek back over what they wrote),
// opening a pipe or a device can block or have effects of its own, and
// such a name must never be moved aside or deleted.
#include "runtime/io/os_file.h"

#include <cstddef>

// Room for a temporary's name beside a target of the file layer's longest.
const size_t kReplacementNameSize = 1100;

// Makes (and keeps, empty) "<target's folder>\\<prefix><n>.tmp" for a save to
// target, its name in `temporary`: 0, or -1 (name empty) when the target is
// neither missing nor a regular file, or its folder takes no new file.
int MakeReplacementFile(const char* target, const char* prefix, char* temporary, size_t size);
// MakeReplacementFile keeping the temporary open: its handle (read and
// write, others may only read), or kNoFileHandle (name empty). A saver that writes
// through it leaves the new file untruncated: opening it again by name to
// truncate it to nothing makes ext4 write the file out as soon as it is
// closed (its guard for files rewritten in place), which costs every save a
// disk write, and the deletion of that file by the next save a wait for it.
FileHandle CreateReplacementFile(const char* target, const char* prefix, char* temporary, size_t size);

// Puts a finished temporary in the target's place. An existing target is
// moved aside first and deleted only once the new file is in, or moved back
// when that fails. 0; or -1 with the temporary deleted and the target as it
// was.
int ReplaceWithFile(const char* target, const char* temporary);

// A save's temporary (CreateReplacementFile) for its whole life: deleted
// when the save does not complete, put in the target's place by Replace.
class CReplacementFile {
public:
    CReplacementFile(const char* target, const char* prefix);
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // The temporary's handle for the writer, which closes it; kNoFileHandle
    // when there is no temporary (the target cannot be replaced).
    FileHandle TakeFile();
    // The written and closed temporary takes the target's place:
    // ReplaceWithFile's answer.
    int Replace();

private:
    const char* m_target;
    char m_temporary[kReplacementNameSize];
    FileHandle m_file;
};

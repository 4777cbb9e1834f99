#pragma once
// The plain rules of the Selector class's file and print dialogs.
//
// A file dialog's result buffer holds one full path, or (several files
// chosen) a directory followed by NUL-separated names and a final empty name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The directory joined with the name, a backslash added when the directory
// does not end with one.
std::string JoinChosenPath(const std::string& directory, const std::string& name);
// The full paths the buffer names (reads stay inside size).
std::vector<std::string> ChosenPaths(const char* buffer, size_t size);
// True when a second NUL-separated part follows the first.
bool HasManyChosen(const char* buffer, size_t size);
// A filter of description and pattern pairs separated by vertical bars as
// the dialog takes it: bars turned into NULs, ended by two NULs; empty or
// null: "All Files" with "*.*".
std::string DialogFilter(const char* filter);

// Page limits of the print dialog: the minimum 1 when omitted or 0; the
// maximum the minimum when omitted, 1 when 0, never below the minimum.
struct CPageLimits {
    int32_t minimum;
    int32_t maximum;
};
CPageLimits PrintPageLimits(bool minimumGiven, int32_t minimum, bool maximumGiven, int32_t maximum);

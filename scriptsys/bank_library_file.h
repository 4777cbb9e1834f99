#pragma once
// A shared library stored in the package is loaded or installed from a file:
// its bytes are written to a new numbered file "DLL<n>.DLL" in the temporary
// folder (the first candidate numbered 1).
#include <string>

class CElement;
class CInterpretor;
class CValue;

// The binary element a script names by text or numeric id in the current
// bank; null without a package or when there is none.
CElement* FindBinaryElement(CInterpretor* interpretor, const CValue& source);
// Writes the element's bytes to a new temporary library file and answers its
// path; empty (and no file left) when it cannot be made or written.
std::string WriteLibraryFile(CElement* element);

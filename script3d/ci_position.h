#pragma once
// CIPosition: the script class "Position", a free-standing location. It has
// position, angles, movement and gravity like every 3D object, but no engine
// object and no world: its engine location is embedded in the script object,
// and the members that act on an engine object (children, visibility,
// collision) act on nothing and answer 0.
#include "engine3d/location.h"
#include "script3d/location.h"

#include <string>

class CIPosition : public CILocation {
public:
    explicit CIPosition(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // New Position([x, y, z, ax, ay, az] or [place object])
    void ConstructFromArgs() override;

    // A live, listed Position holding a copy of the location (for results);
    // the caller stores the reference.
    static CIPosition* MakeCopy(CInterpretor* interpretor, const L3DLocation& from);

protected:
    void ReadName(char* buffer, int32_t size) override;
    void WriteName(const char* name) override;

private:
    void Bind();

    std::string m_name;
    // Starts a cache line, so that what a move or turn of the location
    // touches (its first 64 bytes) lies in one line rather than across two:
    // a tick of many movements waits for every line it touches.
    alignas(64) L3DLocation m_embedded;
};

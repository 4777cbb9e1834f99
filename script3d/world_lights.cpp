// The World members of the world light (colour, night, intensity,
// direction) and the background colour.
#include "engine3d/lights.h"
#include "engine3d/location.h"
#include "graphics2d/ci_surface.h"  // SwapRedBlue: script colours 0xRRGGBB, the engine's 0x00BBGGRR
#include "render/render_api.h"
#include "script3d/ci_world.h"
#include "script3d/render_target.h"

#include <cmath>

namespace {

bool Given(CInterpretor* in, int32_t i) { return GetArgCount(in) > i && !IsArgDefault(in, i); }

int32_t Answer(CInterpretor* in, int32_t value) {
    Result(in)->SetInt(value);
    return 0;
}

// A colour fraction as a byte: [0, 1] scaled, clamped; NaN gives 0.
uint32_t FractionByte(double f) {
    if (!(f > 0.0))
        return 0;
    return f >= 1.0 ? 255u : static_cast<uint32_t>(f * 255.0 + 0.5);
}

}  // namespace

// An omitted colour leaves the world light's colour as it is.
int32_t CIWorld::SetLightColor() {
    CInterpretor* in = m_interpretor;
    if (Given(in, 0))
        m_world->GetAmbientLight().SetColor(SwapRedBlue(static_cast<uint32_t>(GetArgInt(in, 0))) & 0xFFFFFFu);
    RefreshViews();
    return 0;
}

int32_t CIWorld::GetLightColor() {
    return Answer(m_interpretor, static_cast<int32_t>(SwapRedBlue(m_world->GetAmbientLight().GetColor())));
}

int32_t CIWorld::SetNight() {
    if (!Given(m_interpretor, 0))
        return 0;
    m_world->GetAmbientLight().SetNightValue(GetArgInt(m_interpretor, 0));
    RefreshViews();
    return 0;
}

int32_t CIWorld::GetNight() { return Answer(m_interpretor, m_world->GetAmbientLight().GetNightValue()); }

int32_t CIWorld::SetLightIntensity() {
    if (!Given(m_interpretor, 0))
        return 0;
    m_world->GetAmbientLight().SetIntensity(GetArgInt(m_interpretor, 0));
    RefreshViews();
    return 0;
}

int32_t CIWorld::GetLightIntensity() { return Answer(m_interpretor, m_world->GetAmbientLight().GetIntensity()); }

// A Vector gives the direction; otherwise the arguments are read as a
// position, which is the direction.
int32_t CIWorld::SetLightVector() {
    CInterpretor* in = m_interpretor;
    float direction[3] = {0.0f, 0.0f, 0.0f};
    CIBaseClassImpl* object = ObjectArgumentOrNull(in, 0);
    if (object != nullptr && object->m_classId == kClassVector && CILocation::GetVectorReader() != nullptr) {
        if (!CILocation::GetVectorReader()(in, 0, direction))
            RaiseError(in, kErrorBadArgument);
    } else {
        L3DLocation scratch(1000.0f, 1000.0f, 1000.0f, 0.0f, 0.0f, 0.0f);
        CILocation::ReadPositionArgs(in, scratch, 0);
        const float* p = scratch.GetPosition();
        for (int i = 0; i < 3; ++i)
            direction[i] = p[i];
    }
    m_world->GetAmbientLight().SetDiffuseVector(direction);
    RefreshViews();
    return 0;
}

int32_t CIWorld::GetLightVector() {
    CInterpretor* in = m_interpretor;
    float direction[3];
    m_world->GetAmbientLight().GetDiffuseVector(direction);
    CILocation::VectorMaker make = CILocation::GetVectorMaker();
    CIBaseClassImpl* vector = make != nullptr ? make(in, direction[0], direction[1], direction[2]) : nullptr;
    if (vector == nullptr)
        return Answer(in, 0);
    Result(in)->SetObject(vector, 1);
    return 0;
}

// The number form: up to four fractions (1.0 each when omitted), red, green
// and blue becoming the colour the frame is cleared with. The image forms
// (a file name, a Surface) are in world_textures.cpp.
int32_t CIWorld::SetBackground() {
    CInterpretor* in = m_interpretor;
    double parts[4] = {1.0, 1.0, 1.0, 1.0};
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        const CValue* value = GetArg(in, i);
        if (value->IsDefault())
            continue;
        if (value->GetTag() == CValue::kText ||
            (value->GetTag() == CValue::kObject && value->GetObject() != nullptr &&
             value->GetObject()->m_classId == kClassSurface))
            return SetBackgroundImage(i);
        if (value->GetTag() != CValue::kInt && value->GetTag() != CValue::kDouble)
            RaiseError(in, kErrorBadArgument);
        if (i >= 4)
            RaiseError(in, kErrorBadArgument);
        parts[i] = GetArgDouble(in, i);
    }
    if (m_renderTarget != nullptr) {
        m_renderTarget->clearColor =
            FractionByte(parts[0]) | FractionByte(parts[1]) << 8 | FractionByte(parts[2]) << 16;
        for (CRenderTarget* target : m_targets)  // the surfaces that show the world
            target->SetClearColor(m_renderTarget->clearColor);
    }
    RefreshViews();
    return Answer(in, m_renderTarget != nullptr ? 1 : 0);
}

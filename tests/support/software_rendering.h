#pragma once
// The render choice the tests run with: by default only the software
// renderer is chosen, so that the scenes the tests draw are its pictures
// wherever they run. The hardware renderers have tests of their own, and
// the default choice is tested by the render choice's tests.
#include "script3d/render_choice.h"

#include <cstdint>

inline bool SoftwareRendererOnly(int32_t kind) { return kind == 3; }
inline void ChooseSoftwareRendererByDefault() { RegisterRenderChoiceService(&SoftwareRendererOnly); }

/*
 * Stores the process-wide render-list reader; each call replaces it, and null removes it.
 */
#include "runtime/classes/display_render_lists.h"

namespace {
IDisplayRenderLists* g_lists = nullptr;
}

void SetDisplayRenderLists(IDisplayRenderLists* lists) { g_lists = lists; }
IDisplayRenderLists* GetDisplayRenderLists() { return g_lists; }

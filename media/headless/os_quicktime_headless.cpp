// The native build has no QuickTime: the layer never starts.
#include "media/null_quicktime.h"

COsQuickTime* PlatformQuickTime() {
    static CNoQuickTime none;
    return &none;
}

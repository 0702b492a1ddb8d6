#include "FileLayer.h"

#if defined(QT_CORE_LIB) || defined(QT_VERSION)
#error "The engine's file layer is plain C++ and must not see Qt"
#endif

// The parts of the file layer that are the same on every system.

#include <cstdlib>
#include <string_view>

namespace parvane::fs {

namespace {

bool& KernelCopySwitch()
{
    static bool Enabled = [] {
        const char* Off = std::getenv("PARVANE_NO_KERNEL_COPY");
        return !(Off && std::string_view(Off) == "1");
    }();
    return Enabled;
}

} // namespace

bool KernelCopyEnabled()
{
    return KernelCopySwitch();
}

void SetKernelCopyEnabled(bool Enabled)
{
    KernelCopySwitch() = Enabled;
}

} // namespace parvane::fs

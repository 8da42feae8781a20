/*
 * Ties each driver number to its renderer class, its short name and its need for a GL window.
 */
#include "render/RenderFactory.h"

#include "render/d3d/D3DRender.h"
#include "render/gl/OpenGLRender.h"
#include "render/soft/SoftRender.h"

namespace {
// Indexed by the RenderDriver value, so the order must follow the enum, and the bound 3 in both
// lookups below must follow the length.
constexpr const char* kDriverNames[] = {"d3d", "gl", "soft"};
}

std::unique_ptr<Render> CreateRender(int driver, InstanceHandle instance, WindowHandle window, int width,
                                     int height, int depth) {
    switch (driver) {
    case kDriverDirect3D:
        // A constructor that fails still yields an object here, so callers have to ask IsReady as
        // well as test for null.
        return std::make_unique<D3DRender>(instance, window, width, height, depth);
    case kDriverOpenGL:
        return std::make_unique<OpenGLRender>(instance, window, width, height, depth);
    case kDriverSoftware:
        return std::make_unique<SoftRender>(instance, window, width, height, depth);
    default:
        return nullptr;
    }
}

bool RenderDriverNeedsGLWindow(int driver) { return driver == kDriverDirect3D || driver == kDriverOpenGL; }

int RenderDriverOfName(std::string_view name) {
    // The match is exact and case-sensitive: "gl" gives 1, "GL" gives -1.
    for (int i = 0; i < 3; ++i)
        if (name == kDriverNames[i]) return i;
    return -1;
}

const char* RenderDriverName(int driver) { return driver >= 0 && driver < 3 ? kDriverNames[driver] : nullptr; }

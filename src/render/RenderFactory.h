// The one place where renderers are made: the renderer of a DRIVER value
// for a window, size and depth, used by the form, the tools, the
// benchmarks and the tests alike.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/Handles.h"

class Render;

// The DRIVER values of the options menu and the "renderer" setting.
enum RenderDriver : int {
    kDriverDirect3D = 0,  // the device renderer (OpenGL 3.3 core underneath)
    kDriverOpenGL = 1,
    kDriverSoftware = 2,
};

// Makes the renderer of driver on window at width x height (depth 0 is
// windowed, else 16 or 32 bits full screen), as the form does at start-up
// and on a renderer switch. The result may be not ready (IsReady 0), and
// is null for a value that names no renderer of this build; the caller then
// falls back (the form in TForm1::MakeRenderer), in the end to the software
// renderer, which is always ready and can also draw without a window.
std::unique_ptr<Render> CreateRender(int driver, InstanceHandle instance, WindowHandle window, int width,
                                     int height, int depth);

// What code that is handed a way of making renderers holds: CreateRender
// itself, or in tests a maker of recording renderers.
using RenderFactory = std::function<std::unique_ptr<Render>(int driver, InstanceHandle instance,
                                                            WindowHandle window, int width, int height,
                                                            int depth)>;

// Whether the driver's renderer draws through GL, and so needs a window
// made by CreateGLWindow and a display.
bool RenderDriverNeedsGLWindow(int driver);

// The short names of tools and benchmarks: "d3d", "gl", "soft" for 0, 1, 2.
// RenderDriverOfName answers -1 for any other name, RenderDriverName null
// for any other value.
int RenderDriverOfName(std::string_view name);
const char* RenderDriverName(int driver);

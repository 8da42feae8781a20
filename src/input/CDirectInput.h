// The relative mouse that steers the viewpoint: the buffered system mouse,
// taken while mouse steering is on and the window is in front, read once a
// frame as summed motion and counted button transitions.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Handles.h"

class MouseDevice;

class CDirectInput {
public:
    // Sets the device up; on failure prints why and stays not ready, and
    // every other operation does nothing.
    CDirectInput(InstanceHandle instance, WindowHandle window);
    ~CDirectInput();
    CDirectInput(const CDirectInput&) = delete;
    CDirectInput& operator=(const CDirectInput&) = delete;

    // Device 0 and 1 both mean the mouse; other numbers are ignored.
    void Acquire(int device);
    void Unacquire(int device);
    // motion[0], [1]: summed X and Y movement (Y down); [2], [3] 0.
    // buttons[0], [1]: presses of buttons 0 and 1; [4], [5] their releases;
    // the rest 0. Everything 0 when nothing could be read.
    void ReadMouse(int device, int32_t* motion, int32_t* buttons);

    WindowHandle window;
    InstanceHandle instance;
    int input = 0;  // the event pump listener standing in for the input interface
    std::unique_ptr<MouseDevice> mouse;
    int32_t ready = 0;
};

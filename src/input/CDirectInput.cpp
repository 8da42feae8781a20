/*
 * Turns window messages into mouse totals per call: the application's listener feeds each message
 * to the device, which buffers records until ReadMouse drains and sums them. The ready flag is set
 * last in the constructor and guards every later use of the device pointer.
 */
#include "input/CDirectInput.h"

#include "console/Console.h"
#include "input/MouseDevice.h"
#include "platform/Forms.h"
#include "platform/MouseCapture.h"

namespace {
constexpr int kRecords = 64;

bool IsMouse(int device) { return device == 0 || device == 1; }
}  // namespace

CDirectInput::CDirectInput(InstanceHandle instance_, WindowHandle window_) : window(window_), instance(instance_) {
    if (!MouseSupportAvailable()) {
        ConsolePrintf("DirectInput is not installed\n");
        return;
    }
    if (!Application) {
        ConsolePrintf("Could not initialize DirectInput\n");
        return;
    }
    if (!window) {
        ConsolePrintf("Failed to set cooperative level for mouse in DirectInput\n");
        return;
    }
    mouse = std::make_unique<MouseDevice>(window);
    // The listener keeps this raw pointer, so it must be removed before the device is destroyed;
    // the destructor follows that order.
    MouseDevice* device = mouse.get();
    input = Application->AddMessageListener([device](const WindowMessage& m) { device->Receive(m); });
    ready = 1;
    ConsolePrintf("DirectInput initialized\n");
}

CDirectInput::~CDirectInput() {
    if (mouse) mouse->Unacquire();
    if (input && Application) Application->RemoveMessageListener(input);
    mouse.reset();
}

void CDirectInput::Acquire(int device) {
    if (ready && IsMouse(device)) mouse->Acquire();
}

void CDirectInput::Unacquire(int device) {
    if (ready && IsMouse(device)) mouse->Unacquire();
}

void CDirectInput::ReadMouse(int device, int32_t* motion, int32_t* buttons) {
    // Cleared before any early return, so callers need room for 4 and 8 values even when not
    // ready.
    for (int i = 0; i < 4; ++i) motion[i] = 0;
    for (int i = 0; i < 8; ++i) buttons[i] = 0;
    if (!ready || !IsMouse(device)) return;
    MouseRecord records[kRecords];
    int count = 0;
    uint32_t result = mouse->GetDeviceData(records, kRecords, count);
    if (result == MouseInputLost) {
        // Reacquires for a later call; this one reports zeros.
        mouse->Acquire();
        return;
    }
    // Any other failure, and the overflow notice, drop what was fetched.
    if (result != MouseOk) return;
    // Deltas of -3 and 5 arrive as 0xFFFFFFFD and 5 and wrap to 2.
    for (int i = 0; i < count; ++i) {
        const MouseRecord& r = records[i];
        switch (r.offset) {
            // Summed as the device words they are, so that no run of deltas overflows.
            case MouseOffsetX: motion[0] = static_cast<int32_t>(static_cast<uint32_t>(motion[0]) + r.data); break;
            case MouseOffsetY: motion[1] = static_cast<int32_t>(static_cast<uint32_t>(motion[1]) + r.data); break;
            // Bit 0x80 marks a press. Press, release, press within one call gives buttons[0] = 2
            // and buttons[4] = 1, so quick clicks are not lost.
            case MouseOffsetButton0: ++buttons[(r.data & 0x80) ? 0 : 4]; break;
            case MouseOffsetButton1: ++buttons[(r.data & 0x80) ? 1 : 5]; break;
            default: break;
        }
    }
}

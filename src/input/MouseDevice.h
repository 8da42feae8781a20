// The buffered system mouse behind CDirectInput: the event pump's motion and
// button messages become records in a buffer of 64 while the device is
// acquired, and the reader takes them out. Losing the window's focus takes
// the device away; the next read says so.
#pragma once

#include <cstdint>

#include "platform/Handles.h"
#include "platform/WindowMessage.h"

// One buffered event: what changed (offset 0 X, 4 Y, 12 + n button n), the
// change (a signed delta for the axes, bit 7 set for a press), when, and
// its place in the order of all events.
struct MouseRecord {
    uint32_t offset;
    uint32_t data;
    uint32_t time;
    uint32_t sequence;
};
static_assert(sizeof(MouseRecord) == 16, "a device record is 16 bytes");

enum : uint32_t {
    MouseOffsetX = 0,
    MouseOffsetY = 4,
    MouseOffsetButton0 = 12,
    MouseOffsetButton1 = 13,
};

// Results of GetDeviceData: 0 all is well; the overflow notice is a success
// code that is not 0; the others are failures.
enum : uint32_t {
    MouseOk = 0,
    MouseBufferOverflow = 1,
    MouseInputLost = 0x8007001E,
    MouseNotAcquired = 0x8007000C,
};

class MouseDevice {
public:
    static constexpr int kBufferSize = 64;

    explicit MouseDevice(WindowHandle window);
    ~MouseDevice();
    MouseDevice(const MouseDevice&) = delete;
    MouseDevice& operator=(const MouseDevice&) = delete;

    // Takes the mouse: only a window with the focus can. True when taken.
    bool Acquire();
    void Unacquire();
    bool Acquired() const { return acquired_; }

    // Every message of the event pump.
    void Receive(const WindowMessage& message);

    // Moves up to room records, oldest first, out of the buffer.
    uint32_t GetDeviceData(MouseRecord* records, int room, int& count);

private:
    void Add(uint32_t offset, uint32_t data, uint32_t time);

    WindowHandle window_;
    bool focused_;
    bool acquired_ = false;
    bool lost_ = false;
    bool overflow_ = false;
    MouseRecord buffer_[kBufferSize] = {};
    int first_ = 0, count_ = 0;
    uint32_t sequence_ = 0;
};

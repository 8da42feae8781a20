/*
 * Turns window messages into timed mouse records and keeps them in a ring until a reader drains
 * it. Receive follows the focus at all times, but Add stores records only while the mouse is
 * acquired. After a focus loss the owner must call Acquire again once the focus is back, since
 * FocusGained alone does not retake the mouse.
 */
#include "input/MouseDevice.h"

#include "platform/MouseCapture.h"

MouseDevice::MouseDevice(WindowHandle window) : window_(window), focused_(WindowHasInputFocus(window)) {}

MouseDevice::~MouseDevice() { Unacquire(); }

bool MouseDevice::Acquire() {
    if (!focused_) return false;
    // Acquiring while already held keeps the waiting records; only a fresh take empties the ring.
    if (!acquired_) {
        CaptureMouse(window_, true);
        first_ = count_ = 0;
        overflow_ = false;
    }
    acquired_ = true;
    lost_ = false;
    return true;
}

void MouseDevice::Unacquire() {
    if (acquired_) CaptureMouse(window_, false);
    acquired_ = false;
    lost_ = false;
}

void MouseDevice::Receive(const WindowMessage& message) {
    switch (message.kind) {
        case WindowMessage::Kind::FocusGained: focused_ = true; break;
        case WindowMessage::Kind::FocusLost:
            focused_ = false;
            // The system takes the mouse away from a window in the
            // background; whoever reads next finds it lost.
            if (acquired_) {
                CaptureMouse(window_, false);
                acquired_ = false;
                lost_ = true;
            }
            break;
        case WindowMessage::Kind::MouseMotion:
            if (message.dx) Add(MouseOffsetX, static_cast<uint32_t>(message.dx), message.time);
            if (message.dy) Add(MouseOffsetY, static_cast<uint32_t>(message.dy), message.time);
            break;
        case WindowMessage::Kind::MouseButton:
            // Buttons 0 and 1 of the device are the left and right buttons.
            if (message.button < 2) Add(MouseOffsetButton0 + message.button, message.pressed ? 0x80 : 0, message.time);
            break;
        default: break;
    }
}

void MouseDevice::Add(uint32_t offset, uint32_t data, uint32_t time) {
    if (!acquired_) return;
    // A full ring drops the new event and keeps the old ones; sequence_ does not advance for it.
    if (count_ == kBufferSize) {
        overflow_ = true;
        return;
    }
    // With first_ 60 and count_ 10 the record goes to slot 70 % 64 = 6.
    buffer_[(first_ + count_) % kBufferSize] = {offset, data, time, sequence_++};
    ++count_;
}

uint32_t MouseDevice::GetDeviceData(MouseRecord* records, int room, int& count) {
    count = 0;
    if (lost_) return MouseInputLost;
    if (!acquired_) return MouseNotAcquired;
    while (count < room && count_ > 0) {
        records[count++] = buffer_[first_];
        first_ = (first_ + 1) % kBufferSize;
        --count_;
    }
    // The notice is given once, and the records counted in count are valid with it.
    if (overflow_) {
        overflow_ = false;
        return MouseBufferOverflow;
    }
    return MouseOk;
}

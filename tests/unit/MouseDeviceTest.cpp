// The mouse device's buffer on its own, fed the pump's messages directly:
// one record per axis and per button change, 64 of them, and what a read
// answers once the buffer overflowed or the window lost the focus.
#include <gtest/gtest.h>

#include "input/MouseDevice.h"

namespace {
WindowMessage Message(WindowMessage::Kind kind) {
    WindowMessage m;
    m.kind = kind;
    return m;
}

WindowMessage Motion(int dx, int dy) {
    WindowMessage m = Message(WindowMessage::Kind::MouseMotion);
    m.dx = dx;
    m.dy = dy;
    return m;
}
}  // namespace

TEST(MouseDevice, BuffersSixtyFourRecordsThenReportsTheOverflow) {
    MouseDevice mouse(nullptr);
    EXPECT_FALSE(mouse.Acquire());  // no focus yet
    mouse.Receive(Motion(1, 1));
    mouse.Receive(Message(WindowMessage::Kind::FocusGained));
    ASSERT_TRUE(mouse.Acquire());

    for (int i = 0; i < 32; ++i) mouse.Receive(Motion(i + 1, -(i + 1)));  // 64 records
    MouseRecord records[64];
    int count = 0;
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseOk);
    ASSERT_EQ(count, 64);
    EXPECT_EQ(records[0].offset, MouseOffsetX);
    EXPECT_EQ(records[1].offset, MouseOffsetY);
    EXPECT_EQ(static_cast<int32_t>(records[63].data), -32);
    EXPECT_EQ(records[63].sequence, 63u);

    WindowMessage press = Message(WindowMessage::Kind::MouseButton);
    press.button = 1;
    press.pressed = true;
    for (int i = 0; i < 64; ++i) mouse.Receive(press);
    mouse.Receive(Motion(0, 5));  // the 65th
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseBufferOverflow);
    EXPECT_EQ(records[0].offset, MouseOffsetButton1);
    EXPECT_EQ(records[0].data, 0x80u);
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseOk);
    EXPECT_EQ(count, 0);

    // Middle button and motion of nothing make no records.
    press.button = 2;
    mouse.Receive(press);
    mouse.Receive(Motion(0, 0));
    mouse.GetDeviceData(records, 64, count);
    EXPECT_EQ(count, 0);
}

TEST(MouseDevice, LosingTheFocusLosesTheDevice) {
    MouseDevice mouse(nullptr);
    mouse.Receive(Message(WindowMessage::Kind::FocusGained));
    ASSERT_TRUE(mouse.Acquire());
    mouse.Receive(Motion(3, 0));
    mouse.Receive(Message(WindowMessage::Kind::FocusLost));
    mouse.Receive(Motion(3, 0));
    MouseRecord records[64];
    int count = 0;
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseInputLost);
    EXPECT_FALSE(mouse.Acquire());  // still in the background
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseInputLost);
    mouse.Receive(Message(WindowMessage::Kind::FocusGained));
    EXPECT_TRUE(mouse.Acquire());
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseOk);
    EXPECT_EQ(count, 0);  // nothing from the time away
    mouse.Unacquire();
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseNotAcquired);
}

// Each button change becomes one record: the button's own offset, bit 7 set
// for a press and clear for a release.
TEST(MouseDevice, EachButtonChangeIsRecordedAtItsOffset) {
    struct Case {
        uint8_t button;
        bool pressed;
        uint32_t offset, data;
    };
    const Case cases[] = {
        {0, true, MouseOffsetButton0, 0x80},
        {0, false, MouseOffsetButton0, 0},
        {1, true, MouseOffsetButton1, 0x80},
        {1, false, MouseOffsetButton1, 0},
    };
    MouseDevice mouse(nullptr);
    mouse.Receive(Message(WindowMessage::Kind::FocusGained));
    ASSERT_TRUE(mouse.Acquire());
    for (const Case& c : cases) {
        WindowMessage m = Message(WindowMessage::Kind::MouseButton);
        m.button = c.button;
        m.pressed = c.pressed;
        mouse.Receive(m);
    }
    MouseRecord records[64];
    int count = 0;
    EXPECT_EQ(mouse.GetDeviceData(records, 64, count), MouseOk);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].offset, cases[i].offset);
        EXPECT_EQ(records[i].data, cases[i].data);
    }
}

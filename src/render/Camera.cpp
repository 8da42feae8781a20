/*
 * Holds the arithmetic that turns map positions and angles into world space, camera moves into
 * offsets, and camera-space points into pixels. The functions keep no state. VirtualToOverlay and
 * ProjectToScreen are a pair: the first undoes the scaling of the second, so a change to one needs
 * the other changed too.
 */
#include "render/Camera.h"

#include <cmath>

void RoundedSinCos(float angle, float* s, float* c) {
    *s = static_cast<float>(std::sin(static_cast<double>(angle)));
    *c = static_cast<float>(std::cos(static_cast<double>(angle)));
}

void MultiplyRotationZ(float m[16], float angle) {
    float s, c;
    RoundedSinCos(angle, &s, &c);
    for (int r = 0; r < 4; ++r) {
        // Both old values are read first, since each result needs both.
        float x = m[r * 4], y = m[r * 4 + 1];
        m[r * 4] = x * c + y * s;
        m[r * 4 + 1] = -x * s + y * c;
    }
}

void MultiplyRotationY(float m[16], float angle) {
    float s, c;
    RoundedSinCos(angle, &s, &c);
    for (int r = 0; r < 4; ++r) {
        float x = m[r * 4], z = m[r * 4 + 2];
        m[r * 4] = x * c - z * s;
        m[r * 4 + 2] = x * s + z * c;
    }
}

void MultiplyRotationX(float m[16], float angle) {
    float s, c;
    RoundedSinCos(angle, &s, &c);
    for (int r = 0; r < 4; ++r) {
        float y = m[r * 4 + 1], z = m[r * 4 + 2];
        m[r * 4 + 1] = y * c + z * s;
        m[r * 4 + 2] = -y * s + z * c;
    }
}

void CameraMoveOffset(float yaw, float roll, float forward, float sideways, float offset[3]) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    MultiplyRotationZ(m, -roll);
    MultiplyRotationY(m, -yaw);
    // The vector (sideways, 0, forward) taken as a column.
    for (int i = 0; i < 3; ++i) offset[i] = sideways * m[i * 4] + forward * m[i * 4 + 2];
}

// On 640 x 480 the point (10, 5, 20) lands at column 480, row 160. Both axes scale by half the
// width.
void ProjectToScreen(const float point[3], int width, int height, float* column, float* row) {
    float half = width * 0.5f;
    *column = half + (point[0] / point[2]) * half;
    *row = height * 0.5f - (point[1] / point[2]) * half;
}

// The corner (320, 0) becomes x = 20, y = 20 * height / width, which projects to column width, row
// 0.
void VirtualToOverlay(float vx, float vy, int width, int height, float point[3]) {
    point[0] = (vx - 160.0f) * 20.0f * 0.00625f;
    point[1] = (100.0f - vy) * 20.0f * 0.01f * (static_cast<float>(height) / static_cast<float>(width));
    point[2] = 20.0f;
}

// The fraction is cut off, and vx = 320 gives width itself, one past the last column.
int VirtualToColumn(float vx, int width) { return static_cast<int>(vx * width / 320.0f); }
int VirtualToRow(float vy, int height) { return static_cast<int>(vy * height / 200.0f); }

// Angle 0 gives -pi/2 and 512 gives -pi; the result is not wrapped to one turn.
float YawOfMapAngle(int angle) {
    constexpr double kPi = 3.14159265358979323846;
    return static_cast<float>(-angle * kPi / 1024.0 - kPi / 2.0);
}

void MapToWorld(double x, double y, double z, float world[3]) {
    world[0] = static_cast<float>(x / 64.0);
    world[1] = static_cast<float>(-z / 1024.0);
    world[2] = static_cast<float>(-y / 64.0);
}

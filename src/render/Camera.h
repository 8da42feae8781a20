// Camera, projection and virtual-screen rules that every renderer shares.
#pragma once

// Sine and cosine computed in double precision and rounded to float, as the
// view and the moves use them.
void RoundedSinCos(float angle, float* s, float* c);

// Right multiplication of a row-major 4x4 matrix (row vectors, translation
// in the fourth row) by Rz, Ry or Rx of an angle, in place on all four rows.
void MultiplyRotationZ(float m[16], float angle);
void MultiplyRotationY(float m[16], float angle);
void MultiplyRotationX(float m[16], float angle);

// Offset of a camera move by `forward` along the facing direction and
// `sideways` to the right, for the given yaw and roll (radians). Pitch never
// enters a move: at zero roll, forward is (-sin yaw, 0, cos yaw) and sideways
// (cos yaw, 0, sin yaw). MoveForward and MoveSideways of every backend add
// this to the position and then update their view.
void CameraMoveOffset(float yaw, float roll, float forward, float sideways, float offset[3]);

// Screen position of a camera-space point (z > 0): 90 degree horizontal
// field of view with square pixels on a width x height output.
void ProjectToScreen(const float point[3], int width, int height, float* column, float* row);

// Camera-space position of a point (vx, vy) of the 320 x 200 virtual screen,
// on the overlay plane z = 20 that the projection maps exactly onto the output.
void VirtualToOverlay(float vx, float vy, int width, int height, float point[3]);

// Output pixel column and row covered by a virtual-screen point.
int VirtualToColumn(float vx, int width);
int VirtualToRow(float vy, int height);

// The yaw that looks along a map angle (2048ths of a turn; 0 faces +x,
// 512 faces +y).
float YawOfMapAngle(int angle);

// World position of a map point: X = x / 64, Y = -z / 1024 (z grows down),
// Z = -y / 64.
void MapToWorld(double x, double y, double z, float world[3]);

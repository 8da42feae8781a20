/*
 * Keeps a camera's position and angles and turns them into a view matrix. The moves change only
 * the position and mark the view dirty; Update then rebuilds the matrix and, for the current view,
 * passes it to the device.
 */
#include "render/dx/View.h"

#include <cstring>

#include "common/MessageError.h"
#include "render/Camera.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/Direct3D.h"

// The rotations are the shared ones of every renderer's view.
void RotateZ(float m[4][4], float t) { MultiplyRotationZ(&m[0][0], t); }
void RotateY(float m[4][4], float t) { MultiplyRotationY(&m[0][0], t); }
void RotateX(float m[4][4], float t) { MultiplyRotationX(&m[0][0], t); }

// Dots v with the rows of m, which for a pure rotation is the inverse turn.
DxVector TransformDirection(DxVector v, const float m[4][4]) {
    return {v.x * m[0][0] + v.y * m[0][1] + v.z * m[0][2] + m[3][0],
            v.x * m[1][0] + v.y * m[1][1] + v.z * m[1][2] + m[3][1],
            v.x * m[2][0] + v.y * m[2][1] + v.z * m[2][2] + m[3][2]};
}

DxVector Cross(DxVector a, DxVector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

CView::CView(CDirect3D* ownerDevice) : owner(ownerDevice) {
    std::memcpy(matrix, identity, sizeof matrix);
    if (owner && owner->owner) {
        viewport.width = owner->owner->Width();
        viewport.height = owner->owner->Height();
    }
}

// The matrix turns world to camera, so applying it transposed brings the camera's forward axis
// back into the world. With yaw and roll 0, d = 5 adds 5 to posZ.
void CView::MoveForward(float d) {
    float m[4][4];
    std::memcpy(m, identity, sizeof m);
    RotateZ(m, -roll);
    RotateY(m, -yaw);
    DxVector v = TransformDirection({0, 0, d}, m);
    posX += v.x, posY += v.y, posZ += v.z;
    dirty = 1;
}

void CView::MoveSideways(float d) {
    float m[4][4];
    std::memcpy(m, identity, sizeof m);
    RotateZ(m, -roll);
    RotateY(m, -yaw);
    DxVector v = TransformDirection({d, 0, 0}, m);
    posX += v.x, posY += v.y, posZ += v.z;
    dirty = 1;
}

void CView::Update() {
    if (!dirty) return;
    std::memcpy(matrix, identity, sizeof matrix);
    // The translation goes in before the rotations so that the world turns about the camera.
    matrix[3][0] = -posX;
    matrix[3][1] = -posY;
    matrix[3][2] = -posZ;
    RotateZ(matrix, -roll);
    RotateY(matrix, -yaw);
    RotateX(matrix, -pitch);
    // A throw leaves dirty set, so the next Update tries again.
    if (current && (!owner || !owner->SetViewTransform(matrix))) throw MessageError("Could not set view matrix");
    dirty = 0;
}

// CView: a camera with its own view matrix and viewport, and the matrix
// functions it is built with (row vectors, post-multiplied).
#pragma once

class CDirect3D;

struct DxViewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct DxVector {
    float x, y, z;
};

void RotateZ(float m[4][4], float t);
void RotateY(float m[4][4], float t);
void RotateX(float m[4][4], float t);
// The rotation part applied transposed, plus the translation row.
DxVector TransformDirection(DxVector v, const float m[4][4]);
DxVector Cross(DxVector a, DxVector b);

class CView {
public:
    CDirect3D* owner = nullptr;
    int current = 0;
    float posX = 0, posY = 0, posZ = 0;
    float pitch = 0, yaw = 0, roll = 0;
    float matrix[4][4];
    DxViewport viewport;
    int dirty = 1;

    explicit CView(CDirect3D* owner);
    // Moves along the heading that yaw and roll give (pitch plays no part).
    void MoveForward(float d);
    void MoveSideways(float d);
    // Rebuilds the matrix when dirty and hands it to the device when this
    // view is current; throws "Could not set view matrix" when refused.
    void Update();
};

// CVertexBuffer: a vertex buffer of the device, written once and drawn from
// in many scenes (DrawPrimitiveVB), so that its vertices stay on the GPU.
// Like a managed buffer it keeps a system copy: Lock gives it, Unlock says
// which vertices were written, and those reach the GPU before the next draw.
// It belongs to the device it was made with and goes before it.
#pragma once

#include "render/dx/DxDevice.h"

class CDirect3D;

class CVertexBuffer {
public:
    CVertexBuffer(CDirect3D* owner, int capacity);
    ~CVertexBuffer();
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    // Whether the device made it.
    bool Ready() const { return buffer_ >= 0; }
    int Capacity() const { return Ready() ? capacity_ : 0; }
    // The vertices (null when not ready); Unlock names the ones written.
    DxVertex* Lock();
    void Unlock(int first, int count);
    // The device's name for it.
    int Buffer() const { return buffer_; }

private:
    CDirect3D* owner_;
    int buffer_ = -1;
    int capacity_ = 0;
};

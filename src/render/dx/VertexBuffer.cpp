/*
 * Forwards a static buffer's creation, writes and release to the owner's device; buffer_ stays -1
 * when creation was skipped, which turns later calls into no-ops. Creation and release first make
 * the owner's context current.
 */
#include "render/dx/VertexBuffer.h"

#include "render/dx/Direct3D.h"

CVertexBuffer::CVertexBuffer(CDirect3D* owner, int capacity) : owner_(owner), capacity_(capacity) {
    if (owner_ && owner_->device && owner_->MakeCurrent()) buffer_ = owner_->device->CreateStaticBuffer(capacity);
}

CVertexBuffer::~CVertexBuffer() {
    if (Ready() && owner_->device && owner_->MakeCurrent()) owner_->device->ReleaseStaticBuffer(buffer_);
}

DxVertex* CVertexBuffer::Lock() { return Ready() && owner_->device ? owner_->device->StaticVertices(buffer_) : nullptr; }

void CVertexBuffer::Unlock(int first, int count) {
    if (Ready() && owner_->device) owner_->device->StaticWritten(buffer_, first, count);
}

// D3DRender textures (one CTexture each, kept by the renderer) and text on
// the back buffer.
#include <cstring>

#include "console/Console.h"
#include "data/Texture.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DxText.h"
#include "render/dx/DxTexture.h"

// The map owns the CTexture under its own address as key, so the raw pointer kept in a texture's
// deviceHandle is enough for FreeTexture to find and destroy it. The address is taken before the
// move, which empties the local pointer.
CTexture* D3DRender::NewDeviceTexture() {
    auto texture = std::make_unique<CTexture>(direct3D.get());
    CTexture* made = texture.get();
    deviceTextures[made] = std::move(texture);
    return made;
}

// Only a null file name gives null. A missing device or an unreadable file still yields a record
// with kind 1 and its names filled in, which is what RestoreTexture needs to read the file later.
Texture* D3DRender::LoadFileTexture(const char* fileName, const char* alphaFileName) {
    if (!fileName) return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->kind = 1;
    texture->fileName = fileName;
    if (alphaFileName) texture->alphaFileName = alphaFileName;
    CTexture* device = NewDeviceTexture();
    texture->deviceHandle = device;
    if (direct3D) {
        bool loaded = alphaFileName ? device->LoadBitmapAlpha(fileName, alphaFileName) : device->LoadBitmap(fileName);
        if (!loaded) ConsolePrintf("Texture file %s could not be read\n", alphaFileName ? alphaFileName : fileName);
    }
    fileTextures.push_back(std::move(texture));
    // The vector holds owning pointers, so the address handed out stays valid when the vector
    // grows.
    return fileTextures.back().get();
}

Texture* D3DRender::LoadTextureFile(const char* fileName) { return LoadFileTexture(fileName, nullptr); }

Texture* D3DRender::LoadTextureFileAlpha(const char* fileName, const char* alphaFileName) {
    return LoadFileTexture(fileName, alphaFileName);
}

void D3DRender::CreateTexture(Texture* texture) {
    if (!texture) return;
    CTexture* device = NewDeviceTexture();
    texture->deviceHandle = device;
    device->UploadTexture(texture);
}

void D3DRender::UpdateTexture(Texture* texture) {
    if (CTexture* device = DeviceTexture(texture)) device->UpdateFromTexture(texture);
}

// Tile textures keep their texels across a device change; file textures
// are read again.
void D3DRender::RestoreTexture(Texture* texture) {
    CTexture* device = DeviceTexture(texture);
    if (!device || texture->kind != 1) return;
    if (!texture->alphaFileName.empty())
        device->LoadBitmapAlpha(texture->fileName.c_str(), texture->alphaFileName.c_str());
    else
        device->LoadBitmap(texture->fileName.c_str());
}

void D3DRender::FreeTexture(Texture* texture) {
    CTexture* device = DeviceTexture(texture);
    if (!device) return;
    // Erasing runs the CTexture's destructor, so the context is made current first.
    if (directDraw) directDraw->MakeCurrent7();
    deviceTextures.erase(device);
    texture->deviceHandle = nullptr;
}

void D3DRender::BeginText() {
    if (!direct3D) return;
    textContext = direct3D->GetDC();
    if (!textContext) return;
    textContext->SetBkModeTransparent();
    // SelectFont may have been called outside the text bracket, so the remembered font is applied
    // to the context here.
    if (currentFont) textContext->SelectFont(currentFont->font);
}

void D3DRender::EndText() {
    if (textContext && direct3D) direct3D->ReleaseDC();
    // The context belongs to CDirect3D, so the pointer is dropped here even when the device has
    // gone in the meantime.
    textContext = nullptr;
}

void D3DRender::DrawText(int x, int y, uint32_t colour, const char* text) {
    if (!textContext || !text) return;
    // The top byte is masked off: 0xFF102030 becomes 0x102030.
    textContext->SetTextColor(colour & 0xFFFFFF);
    textContext->TextOut(x, y, text, int(std::strlen(text)));
}

RenderFont* D3DRender::AddFont(FontHandle font) {
    auto entry = std::make_unique<D3DFontEntry>();
    entry->font = font;
    fonts.push_back(std::move(entry));
    return fonts.back().get();
}

// The cast relies on the font having come from AddFont. Null is accepted: an open context keeps
// what it has, and the next BeginText selects nothing.
void D3DRender::SelectFont(RenderFont* font) {
    currentFont = static_cast<D3DFontEntry*>(font);
    if (textContext && currentFont) textContext->SelectFont(currentFont->font);
}

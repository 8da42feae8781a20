// OpenGLRender textures and the texture environment. Textured polygons show
// texel x vertex colour / 128 per channel, clamped, so that 0x80 is normal
// brightness and brighter vertices brighten every texel. Where the driver
// has the combine mode this is one modulate with an RGB scale of 2 and each
// texture is one mipmapped object. Without it a texture is two objects, the
// texels as stored and a copy with red, green and blue doubled (clamped),
// and the vertex colours pick between them.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/Console.h"
#include "data/BmpFile.h"
#include "data/Texture.h"
#include "render/gl/OpenGLRender.h"

// Both names live in deviceHandle, the normal one in the low half, so the
// overbright copy is found even where the driver hands out names that do
// not follow each other.
static_assert(sizeof(void*) >= 8, "deviceHandle holds two 32-bit texture names");

namespace {
void* PackNames(GLuint normal, GLuint overbright) {
    return reinterpret_cast<void*>(uintptr_t(normal) | uintptr_t(overbright) << 32);
}

void SetTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void BuildMipmaps(int width, int height, const std::vector<uint8_t>& rgba) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// A1R5G5B5 texels to RGBA bytes; empty when the record's sizes do not fit
// its pixels.
std::vector<uint8_t> ConvertTexels(const Texture& texture) {
    std::vector<uint8_t> rgba;
    if (texture.width <= 0 || texture.height <= 0) return rgba;
    size_t count = size_t(texture.width) * size_t(texture.height);
    if (texture.pixels.size() < count) return rgba;
    rgba.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        uint16_t c = texture.pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(((c >> 10) & 31) << 3);
        rgba[i * 4 + 1] = static_cast<uint8_t>(((c >> 5) & 31) << 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>((c & 31) << 3);
        rgba[i * 4 + 3] = (c & 0x8000) ? 255 : 0;
    }
    return rgba;
}

// Combine is core from OpenGL 1.3 and an extension before.
bool DriverHasCombine() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version && sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || (major == 1 && minor >= 3)))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && (strstr(extensions, "GL_ARB_texture_env_combine") || strstr(extensions, "GL_EXT_texture_env_combine"));
}

bool AnyChannelAbove0x80(const Poly& poly) {
    for (int32_t i = 0; i < poly.vertexCount; ++i) {
        uint32_t c = poly.vertices[i].colour;
        if (((c >> 16) & 0xFF) > 0x80 || ((c >> 8) & 0xFF) > 0x80 || (c & 0xFF) > 0x80) return true;
    }
    return false;
}
}  // namespace

void OpenGLRender::SetUpTextureEnvironment() {
    combineTextures = DriverHasCombine();
    if (!combineTextures) return;
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

uint32_t OpenGLRender::PolyTextureName(const Poly& poly, bool& doubled) const {
    doubled = false;
    if (combineTextures) return NormalName(poly.texture);
    // Vertex colours up to 0x80 are doubled onto the normal texture; one
    // brighter channel anywhere selects the overbright copy, colours as stored.
    const bool bright = AnyChannelAbove0x80(poly);
    doubled = !bright;
    return bright ? OverbrightName(poly.texture) : NormalName(poly.texture);
}

bool OpenGLRender::SolidTexture(uint32_t name) const { return name < solidNames_.size() && solidNames_[name]; }

void OpenGLRender::NoteTexels(std::initializer_list<uint32_t> names, const std::vector<uint8_t>& rgba) {
    bool solid = true;
    for (size_t i = 3; i < rgba.size() && solid; i += 4) solid = rgba[i] == 255;
    for (uint32_t name : names) {
        if (name == 0) continue;
        if (name >= solidNames_.size()) solidNames_.resize(size_t(name) + 1, 0);
        solidNames_[name] = solid;
    }
}

namespace {
// Makes the texture objects from RGBA data and returns the packed handle:
// the normal one, and the overbright copy unless combine makes it needless.
void* UploadTexture(int width, int height, const std::vector<uint8_t>& rgba, bool withCopy) {
    GLuint names[2] = {0, 0};
    glGenTextures(withCopy ? 2 : 1, names);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    SetTextureParameters();
    BuildMipmaps(width, height, rgba);
    if (!withCopy) return PackNames(names[0], 0);
    glBindTexture(GL_TEXTURE_2D, names[1]);
    SetTextureParameters();
    // The pixel-transfer scales double every level as it is stored.
    glPixelTransferi(GL_RED_SCALE, 2);
    glPixelTransferi(GL_GREEN_SCALE, 2);
    glPixelTransferi(GL_BLUE_SCALE, 2);
    BuildMipmaps(width, height, rgba);
    glPixelTransferi(GL_RED_SCALE, 1);
    glPixelTransferi(GL_GREEN_SCALE, 1);
    glPixelTransferi(GL_BLUE_SCALE, 1);
    return PackNames(names[0], names[1]);
}
}  // namespace

uint32_t OpenGLRender::NormalName(const Texture* texture) {
    return texture ? uint32_t(reinterpret_cast<uintptr_t>(texture->deviceHandle)) : 0;
}

uint32_t OpenGLRender::OverbrightName(const Texture* texture) {
    return texture ? uint32_t(reinterpret_cast<uintptr_t>(texture->deviceHandle) >> 32) : 0;
}

void OpenGLRender::CreateTexture(Texture* texture) {
    if (!ready || !texture) return;
    std::vector<uint8_t> rgba = ConvertTexels(*texture);
    if (rgba.empty()) {
        ConsolePrintf("Texture of %dx%d has no texels to upload\n", texture->width, texture->height);
        texture->deviceHandle = nullptr;
        return;
    }
    UploadNoted(texture, rgba);
}

// A new texture's objects from its RGBA texels, noted as solid or not.
void OpenGLRender::UploadNoted(Texture* texture, const std::vector<uint8_t>& rgba) {
    DrawQueued();
    texture->deviceHandle = UploadTexture(texture->width, texture->height, rgba, !combineTextures);
    NoteTexels({NormalName(texture), OverbrightName(texture)}, rgba);
    glState.ForgetTexture();
}

// Animation frames: only the normal copy follows the new texels (with
// combine it is the only one).
void OpenGLRender::UpdateTexture(Texture* texture) {
    if (!ready || !texture || !texture->deviceHandle) return;
    std::vector<uint8_t> rgba = ConvertTexels(*texture);
    if (rgba.empty()) return;
    DrawQueued();
    glBindTexture(GL_TEXTURE_2D, NormalName(texture));
    BuildMipmaps(texture->width, texture->height, rgba);
    NoteTexels({NormalName(texture)}, rgba);
    glState.ForgetTexture();
}

// Texture objects survive a resolution change here.
void OpenGLRender::RestoreTexture(Texture*) {}

void OpenGLRender::FreeTexture(Texture* texture) {
    if (!ready || !texture || !texture->deviceHandle) return;
    DrawQueued();
    GLuint names[2] = {NormalName(texture), OverbrightName(texture)};
    glDeleteTextures(2, names);
    for (GLuint name : names)
        if (name < solidNames_.size()) solidNames_[name] = 0;
    glState.ForgetTexture();  // a bound name deleted leaves 0 bound, and names come back
    texture->deviceHandle = nullptr;
}

Texture* OpenGLRender::LoadTextureFile(const char* fileName) {
    return LoadTextureFileAlpha(fileName, nullptr);
}

// Kind-1 textures from image files. The record stays owned by the renderer;
// they are made as tile textures are, so that bright vertices find their
// overbright copy here too where one is needed.
Texture* OpenGLRender::LoadTextureFileAlpha(const char* fileName, const char* alphaFileName) {
    if (!ready || !fileName) return nullptr;
    BmpPixels image;
    if (!ReadBmpColour(fileName, image)) {
        ConsolePrintf("Texture file %s could not be read\n", fileName);
        return nullptr;
    }
    if (alphaFileName && !ReadBmpAlpha(alphaFileName, image)) {
        ConsolePrintf("Alpha file %s could not be read\n", alphaFileName);
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    texture->kind = 1;
    texture->fileName = fileName;
    if (alphaFileName) texture->alphaFileName = alphaFileName;
    texture->width = image.width;
    texture->height = image.height;
    UploadNoted(texture.get(), image.rgba);
    fileTextures.push_back(std::move(texture));
    return fileTextures.back().get();
}

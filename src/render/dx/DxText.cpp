/*
 * Draws strings as textured quads, one per visible glyph, blended by coverage over the target.
 * Begin sets the target and builds the shader program and vertex layout at its first success;
 * TextOut then needs a selected font as well. The first text in a font packs its glyphs into an
 * atlas texture, which is kept until the context is destroyed. TextOut sets the GL state it needs
 * and does not restore it, so a device that remembers its own applied state must be told to forget
 * it before drawing again.
 */
#include "render/dx/DxText.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/Font.h"
#include "render/dx/DxSurface.h"

namespace {
// Pixels count from the top-left while clip space has y upwards, hence the flipped y. On a 640 by
// 480 target pixel (320, 0) becomes (0, 1), the middle of the top edge.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 pixel;
layout(location = 1) in vec2 texel;
uniform vec2 size;
out vec2 glyphTexel;
void main() {
    gl_Position = vec4(pixel.x * 2.0 / size.x - 1.0, 1.0 - pixel.y * 2.0 / size.y, 0.0, 1.0);
    glyphTexel = texel;
}
)";

// texelFetch reads one exact texel without filtering, so neighbouring glyphs in the atlas cannot
// bleed into each other.
const char* kFragmentShader = R"(#version 330 core
in vec2 glyphTexel;
uniform sampler2D glyphs;
uniform vec3 colour;
out vec4 fragColour;
void main() {
    float coverage = texelFetch(glyphs, ivec2(floor(glyphTexel)), 0).r;
    if (coverage == 0.0) discard;
    fragColour = vec4(colour, coverage);
}
)";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}
}  // namespace

DxTextContext::~DxTextContext() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    for (auto& [font, atlas] : atlases_) glDeleteTextures(1, &atlas.texture);
}

bool DxTextContext::Begin(DxSurface* target) {
    target_ = target;
    // Runs until a link succeeds: a failure resets program_ to 0, so the next Begin tries again
    // and TextOut draws nothing meanwhile.
    if (!program_) {
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        // The linked program no longer needs the shader objects; while attached they are only
        // marked, and go with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program_);
            program_ = 0;
            return false;
        }
        uSize_ = glGetUniformLocation(program_, "size");
        uColour_ = glGetUniformLocation(program_, "colour");
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "glyphs"), 0);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        // Each vertex is four floats, 16 bytes: the pixel position, then the atlas texel from byte
        // 8.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    }
    return target_ != nullptr;
}

// All 256 glyphs of a font side by side in one coverage texture.
const DxTextContext::Atlas* DxTextContext::AtlasOf(FontHandle font) {
    // Keyed by the font handle alone, so later changes to a font's glyphs would not reach an atlas
    // already made.
    auto found = atlases_.find(font);
    if (found != atlases_.end()) return &found->second;
    Atlas atlas;
    // Glyphs stand in one row: widths of 5, 0 and 7 give x of 0, 5 and 5 and a total of 12. The
    // tallest glyph sets the height.
    for (int c = 0; c < 256; ++c) {
        atlas.x[c] = atlas.width;
        atlas.width += std::max(0, font->glyphs[c].width);
        atlas.height = std::max(atlas.height, font->glyphs[c].height);
    }
    // A font without any bitmap still gets a valid texture of one empty texel.
    atlas.width = std::max(1, atlas.width);
    atlas.height = std::max(1, atlas.height);
    std::vector<uint8_t> texels(size_t(atlas.width) * atlas.height, 0);
    for (int c = 0; c < 256; ++c) {
        const GlyphBitmap& g = font->glyphs[c];
        // A glyph whose coverage is shorter than its size claims is left blank instead of being
        // read past its end.
        if (g.width <= 0 || g.height <= 0 || g.coverage.size() < size_t(g.width) * g.height) continue;
        for (int r = 0; r < g.height; ++r)
            std::copy_n(&g.coverage[size_t(r) * g.width], g.width, &texels[size_t(r) * atlas.width + atlas.x[c]]);
    }
    glGenTextures(1, &atlas.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    // Rows are packed without padding; the default alignment of 4 would misread widths that are
    // not multiples of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    // There is only level 0, and the default minifying filter expects mipmaps; without this limit
    // the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return &(atlases_[font] = atlas);
}

void DxTextContext::TextOut(int x, int y, const char* text, int length) {
    if (!target_ || !program_ || !font_ || !text || length <= 0) return;
    const Atlas* atlas = AtlasOf(font_);
    std::vector<float> quads;
    int pen = x;
    // Glyph tops are measured upwards from the baseline, so y stays the top of the cell: with y
    // 10, ascent 12 and top 9 the bitmap starts at row 13.
    const int baseline = y + font_->ascent;
    for (int i = 0; i < length; ++i) {
        // The cast keeps characters from 128 up from becoming negative indices where char is
        // signed.
        const GlyphBitmap& g = font_->glyphs[static_cast<unsigned char>(text[i])];
        const float gx = float(pen + g.left), gy = float(baseline - g.top);
        // The pen moves before the size test, so that a space without a bitmap still takes its
        // width.
        pen += g.advance;
        if (g.width <= 0 || g.height <= 0) continue;
        const float ax = float(atlas->x[static_cast<unsigned char>(text[i])]);
        const float w = float(g.width), h = float(g.height);
        const float corners[6][4] = {{gx, gy, ax, 0},         {gx + w, gy, ax + w, 0}, {gx + w, gy + h, ax + w, h},
                                     {gx, gy, ax, 0},         {gx + w, gy + h, ax + w, h}, {gx, gy + h, ax, h}};
        for (const auto& c : corners) quads.insert(quads.end(), c, c + 4);
    }
    if (quads.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer);
    glViewport(0, 0, target_->width, target_->height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uSize_, float(target_->width), float(target_->height));
    // Red is in the low byte: 0x0000FF gives (1, 0, 0).
    glUniform3f(uColour_, (colour_ & 0xFF) / 255.0f, ((colour_ >> 8) & 0xFF) / 255.0f, ((colour_ >> 16) & 0xFF) / 255.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas->texture);
    // A sampler object left on unit 0 would override the texture's own parameters.
    glBindSampler(0, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(float)), quads.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quads.size() / 4));
}

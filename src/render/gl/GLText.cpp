// OpenGLRender text: each font becomes 256 bitmap display lists, one per
// Latin-1 character, drawn at the raster position.
#include <GL/gl.h>
#include <SDL.h>

#include <cstring>

#include "platform/Font.h"
#include "render/gl/OpenGLRender.h"

namespace {
// One glyph as a display list: a 1-bit bitmap (rows bottom up, coverage of
// half or more sets a bit) placed at the pen, then the pen advance.
void CompileGlyph(GLuint list, const GlyphBitmap& glyph) {
    int w = glyph.width > 0 ? glyph.width : 0;
    int h = glyph.height > 0 ? glyph.height : 0;
    if (glyph.coverage.size() < size_t(w) * size_t(h)) w = h = 0;
    int rowBytes = (w + 7) / 8;
    std::vector<GLubyte> bits(size_t(rowBytes) * h + 1, 0);
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = glyph.coverage.data() + size_t(r) * w;
        GLubyte* dst = bits.data() + size_t(h - 1 - r) * rowBytes;
        for (int c = 0; c < w; ++c)
            if (src[c] >= 128) dst[c >> 3] |= static_cast<GLubyte>(0x80 >> (c & 7));
    }
    glNewList(list, GL_COMPILE);
    glBitmap(w, h, static_cast<GLfloat>(-glyph.left), static_cast<GLfloat>(h - glyph.top),
             static_cast<GLfloat>(glyph.advance), 0, bits.data());
    glEndList();
}
}  // namespace

RenderFont* OpenGLRender::AddFont(FontHandle font) {
    auto entry = std::make_unique<GLFontEntry>();
    entry->listBase = nextListBase;
    if (font) {
        entry->ascent = font->ascent;
        entry->blankWidth = font->blankWidth;
        if (ready) {
            GLint alignment = 1;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int c = 0; c < 256; ++c) CompileGlyph(GLuint(entry->listBase + c), font->glyphs[c]);
            glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        }
    }
    nextListBase += 256;
    fonts.push_back(std::move(entry));
    return fonts.back().get();
}

void OpenGLRender::SelectFont(RenderFont* font) { currentFont = static_cast<GLFontEntry*>(font); }

void OpenGLRender::BeginText() {
    if (!ready) return;
    DrawQueued();
    glState.Enable(GLStateCache::Texture2D, false);
    glState.Enable(GLStateCache::DepthTest, false);
}

void OpenGLRender::EndText() {
    if (!ready) return;
    DrawQueued();
    glState.Enable(GLStateCache::DepthTest, true);
}

void OpenGLRender::DrawText(int x, int y, uint32_t colour, const char* text) {
    if (!ready || !currentFont || !text) return;
    DrawQueued();
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;  // trailing blanks draw nothing
    if (length == 0) return;
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    glColor4ub(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
    // Under the overlay's identity camera this is the baseline of the text
    // cell whose top-left is (x, y) in output pixels.
    glRasterPos3f((x / fw - 0.5f) * 2.0f, -((y + currentFont->ascent) / fh - 0.5f) * (fh / fw) * 2.0f,
                  1.0f);
    glListBase(static_cast<GLuint>(currentFont->listBase));
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, text);
}

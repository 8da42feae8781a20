#include "render/dx/FrontRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned kGLRenderer = 0x1F01;  // GL_RENDERER

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// GL_RENDERER of the context an SDL OpenGL renderer has just made current.
std::string CurrentGLRenderer() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* name = getString(kGLRenderer);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

bool DrawsThroughSoftwareGL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    return IsSoftwareGLRenderer(CurrentGLRenderer());
}

// Every 5:6:5 colour as SDL's own blit puts it into a 32-bit window image:
// converting through this table shows exactly the pixels SDL would, at a
// fraction of its cost. Made once per pixel format (null on failure).
const uint32_t* Rgb565Table(const SDL_PixelFormat* format) {
    static Uint32 tableFormat = SDL_PIXELFORMAT_UNKNOWN;
    static std::vector<uint32_t> table;
    if (tableFormat == format->format) return table.data();
    std::vector<uint16_t> every(65536);
    for (int i = 0; i < 65536; ++i) every[i] = static_cast<uint16_t>(i);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(every.data(), 256, 256, 16, 512, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format->format);
    bool ok = from && to && SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
    if (ok) {
        table.resize(65536);
        for (int r = 0; r < 256; ++r)
            std::memcpy(&table[r * 256], static_cast<const uint8_t*>(to->pixels) + static_cast<size_t>(r) * to->pitch,
                        256 * 4);
        tableFormat = format->format;
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return ok ? table.data() : nullptr;
}

// One row through the table. The window image is written with streaming
// stores: it is only read again by the display, so the rows need not pass
// through the cache.
void ConvertRow(const uint16_t* in, uint32_t* out, int count, const uint32_t* lut) {
    int c = 0;
#if defined(__SSE2__)
    for (; c < count && (reinterpret_cast<uintptr_t>(out + c) & 15) != 0; ++c) out[c] = lut[in[c]];
    for (; c + 4 <= count; c += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + c),
                         _mm_setr_epi32(static_cast<int>(lut[in[c]]), static_cast<int>(lut[in[c + 1]]),
                                        static_cast<int>(lut[in[c + 2]]), static_cast<int>(lut[in[c + 3]])));
#endif
    for (; c < count; ++c) out[c] = lut[in[c]];
}

}  // namespace

bool IsSoftwareGLRenderer(const std::string& glRenderer) {
    std::string name = Lower(glRenderer);
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(word) != std::string::npos) return true;
    return false;
}

FrontRenderer CreateFrontRenderer(WindowHandle window) {
    FrontRenderer out;
    out.renderer = SDL_CreateRenderer(window, -1, 0);
    if (!out.renderer) return out;
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !DrawsThroughSoftwareGL(out.renderer)) return out;
    SDL_DestroyRenderer(out.renderer);
    out.renderer = nullptr;
    // The window image must be the platform's own, not one more GL texture;
    // SDL decides that once, at the first window surface.
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window)) {
        out.windowImage = true;
        return out;
    }
    out.renderer = SDL_CreateRenderer(window, -1, 0);
    return out;
}

bool ShowOnWindowImage(WindowHandle window, const uint16_t* pixels, int width, int height, int pitchBytes,
                       const SDL_Rect& source) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    SDL_Rect from = source;
    from.w = std::min({from.w, target->w, width - from.x});
    from.h = std::min({from.h, target->h, height - from.y});
    if (from.x < 0 || from.y < 0 || from.w <= 0 || from.h <= 0) return false;
    bool ok = true;
    if (const uint32_t* lut = target->format->BytesPerPixel == 4 ? Rgb565Table(target->format) : nullptr) {
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
        const auto* src = reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(from.y) * pitchBytes;
        auto* dst = static_cast<uint8_t*>(target->pixels);
        for (int r = 0; r < from.h; ++r) {
            const uint16_t* in = reinterpret_cast<const uint16_t*>(src + static_cast<size_t>(r) * pitchBytes) + from.x;
            auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(r) * target->pitch);
            ConvertRow(in, out, from.w, lut);
        }
#if defined(__SSE2__)
        _mm_sfence();  // the streamed rows are complete before the image is shown
#endif
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    } else {
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pixels), width, height, 16,
                                                                pitchBytes, SDL_PIXELFORMAT_RGB565);
        if (!frame) return false;
        SDL_Rect place{0, 0, from.w, from.h};
        ok = SDL_BlitSurface(frame, &from, target, &place) == 0;
        SDL_FreeSurface(frame);
    }
    // Only what the frame leaves uncovered is cleared.
    Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    if (target->w > from.w) {
        SDL_Rect right{from.w, 0, target->w - from.w, target->h};
        SDL_FillRect(target, &right, black);
    }
    if (target->h > from.h) {
        SDL_Rect below{0, from.h, from.w, target->h - from.h};
        SDL_FillRect(target, &below, black);
    }
    return ok && SDL_UpdateWindowSurface(window) == 0;
}

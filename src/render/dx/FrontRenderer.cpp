#include "render/dx/FrontRenderer.h"

#include "platform/ShmWindowImage.h"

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
// fraction of its cost. Made once per pixel format (null on failure), with
// whether the table widens each channel by one multiply, into 8-bit red,
// green and blue at bits 16, 8 and 0 under one constant top byte: rows
// then get it by arithmetic instead, eight pixels at a time.
struct ChannelWidening {
    // value * mul / 2^(6 + shift), as the high half of the 16-bit product
    // (value << 10) * mul shifted right by `shift`.
    uint32_t mul = 0;
    int shift = 0;
    uint32_t operator()(uint32_t value) const { return ((value << 10) * mul) >> (16 + shift); }
};

struct Rgb565Conversion {
    const uint32_t* table = nullptr;
    bool widens = false;
    ChannelWidening red, green, blue;
    uint32_t top = 0;  // the top byte every entry carries
};

// The multiply that gives `wanted` for every value of a channel of `bits`
// bits; false when there is none. Each value bounds the multiplier from
// both sides: wanted[v] <= v * mul / 2^(6 + shift) < wanted[v] + 1.
bool FindWidening(const uint32_t* wanted, int bits, ChannelWidening* found) {
    if (wanted[0] != 0) return false;
    for (int shift = 0; shift <= 8; ++shift) {
        const uint64_t scale = uint64_t{1} << (6 + shift);
        uint64_t low = 1, high = 65535;
        for (uint64_t v = 1; v < (1u << bits); ++v) {
            low = std::max(low, (wanted[v] * scale + v - 1) / v);
            high = std::min(high, ((wanted[v] + 1) * scale + v - 1) / v - 1);
        }
        if (low <= high) {
            *found = {static_cast<uint32_t>(low), shift};
            return true;
        }
    }
    return false;
}

uint32_t Widened(const Rgb565Conversion& how, unsigned c) {
    return how.top | how.red(c >> 11) << 16 | how.green((c >> 5) & 63) << 8 | how.blue(c & 31);
}

bool FindWidenings(Rgb565Conversion* how) {
    const uint32_t* t = how->table;
    uint32_t red[32], green[64], blue[32];
    for (unsigned v = 0; v < 32; ++v) red[v] = (t[v << 11] >> 16) & 255, blue[v] = t[v] & 255;
    for (unsigned v = 0; v < 64; ++v) green[v] = (t[v << 5] >> 8) & 255;
    how->top = t[0] & 0xFF000000u;
    if (!FindWidening(red, 5, &how->red) || !FindWidening(green, 6, &how->green) || !FindWidening(blue, 5, &how->blue))
        return false;
    for (unsigned c = 0; c < 65536; ++c)
        if (t[c] != Widened(*how, c)) return false;
    return true;
}

Rgb565Conversion Rgb565Table(const SDL_PixelFormat* format) {
    static Uint32 tableFormat = SDL_PIXELFORMAT_UNKNOWN;
    static std::vector<uint32_t> table;
    static Rgb565Conversion conversion;
    if (tableFormat == format->format) return conversion;
    std::vector<uint16_t> every(65536);
    for (int i = 0; i < 65536; ++i) every[i] = static_cast<uint16_t>(i);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(every.data(), 256, 256, 16, 512, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format->format);
    bool ok = from && to && SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
    conversion = {};
    if (ok) {
        table.resize(65536);
        for (int r = 0; r < 256; ++r)
            std::memcpy(&table[r * 256], static_cast<const uint8_t*>(to->pixels) + static_cast<size_t>(r) * to->pitch,
                        256 * 4);
        tableFormat = format->format;
        conversion.table = table.data();
        conversion.widens = FindWidenings(&conversion);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return conversion;
}

// One row. The window image is written with streaming stores: it is only
// read again by the display, so the rows need not pass through the cache.
void ConvertRow(const uint16_t* in, uint32_t* out, int count, const Rgb565Conversion& how) {
    const uint32_t* lut = how.table;
    int c = 0;
#if defined(__SSE2__)
    for (; c < count && (reinterpret_cast<uintptr_t>(out + c) & 15) != 0; ++c) out[c] = lut[in[c]];
    if (how.widens) {
        // Eight pixels at a time: each channel widened in 16-bit lanes, then
        // green-blue and top-red pairs interleaved into 32-bit pixels.
        const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
        const __m128i top = _mm_set1_epi16(static_cast<short>(how.top >> 16));
        const __m128i mulR = _mm_set1_epi16(static_cast<short>(how.red.mul));
        const __m128i mulG = _mm_set1_epi16(static_cast<short>(how.green.mul));
        const __m128i mulB = _mm_set1_epi16(static_cast<short>(how.blue.mul));
        const __m128i shiftR = _mm_cvtsi32_si128(how.red.shift);
        const __m128i shiftG = _mm_cvtsi32_si128(how.green.shift);
        const __m128i shiftB = _mm_cvtsi32_si128(how.blue.shift);
        auto widen = [](__m128i value, __m128i mul, __m128i shift) {
            return _mm_srl_epi16(_mm_mulhi_epu16(_mm_slli_epi16(value, 10), mul), shift);
        };
        for (; c + 8 <= count; c += 8) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c));
            const __m128i r = _mm_srli_epi16(p, 11);
            const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), low6);
            const __m128i b = _mm_and_si128(p, low5);
            const __m128i r8 = widen(r, mulR, shiftR);
            const __m128i g8 = widen(g, mulG, shiftG);
            const __m128i b8 = widen(b, mulB, shiftB);
            const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
            const __m128i tr = _mm_or_si128(top, r8);
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + c), _mm_unpacklo_epi16(gb, tr));
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + c + 4), _mm_unpackhi_epi16(gb, tr));
        }
    }
    for (; c + 4 <= count; c += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + c),
                         _mm_setr_epi32(static_cast<int>(lut[in[c]]), static_cast<int>(lut[in[c + 1]]),
                                        static_cast<int>(lut[in[c + 2]]), static_cast<int>(lut[in[c + 3]])));
#endif
    for (; c < count; ++c) out[c] = lut[in[c]];
}

}  // namespace

bool ConvertRgb565(const uint16_t* in, uint32_t* out, int count, const SDL_PixelFormat* format) {
    const Rgb565Conversion how = format->BytesPerPixel == 4 ? Rgb565Table(format) : Rgb565Conversion{};
    if (!how.table) return false;
    ConvertRow(in, out, count, how);
#if defined(__SSE2__)
    _mm_sfence();
#endif
    return true;
}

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
    // Better still, images of our own that the server copies while the next
    // frame is drawn; SDL's surface stays the way back if they fail.
    out.shm = ShmWindowImage::Create(window);
    if (out.shm || SDL_GetWindowSurface(window)) {
        out.windowImage = true;
        return out;
    }
    out.renderer = SDL_CreateRenderer(window, -1, 0);
    return out;
}

namespace {
// Puts the frame's source rectangle at the image's top-left, the rest of
// the image black.
bool PlaceFrame(SDL_Surface* target, const uint16_t* pixels, int width, int height, int pitchBytes,
                const SDL_Rect& source) {
    SDL_Rect from = source;
    from.w = std::min({from.w, target->w, width - from.x});
    from.h = std::min({from.h, target->h, height - from.y});
    if (from.x < 0 || from.y < 0 || from.w <= 0 || from.h <= 0) return false;
    bool ok = true;
    const Rgb565Conversion how = target->format->BytesPerPixel == 4 ? Rgb565Table(target->format) : Rgb565Conversion{};
    if (how.table) {
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
        const auto* src = reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(from.y) * pitchBytes;
        auto* dst = static_cast<uint8_t*>(target->pixels);
        for (int r = 0; r < from.h; ++r) {
            const uint16_t* in = reinterpret_cast<const uint16_t*>(src + static_cast<size_t>(r) * pitchBytes) + from.x;
            auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(r) * target->pitch);
            ConvertRow(in, out, from.w, how);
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
    return ok;
}
}  // namespace

bool ShowOnWindowImage(WindowHandle window, ShmWindowImage* shm, const uint16_t* pixels, int width, int height,
                       int pitchBytes, const SDL_Rect& source) {
    if (shm) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (uint32_t* image = shm->Next(w, h)) {
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(image, w, h, 32, shm->Pitch(), shm->Format());
            const bool placed = target && PlaceFrame(target, pixels, width, height, pitchBytes, source);
            SDL_FreeSurface(target);
            if (placed && shm->Show()) return true;
        }
    }
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    return PlaceFrame(target, pixels, width, height, pitchBytes, source) && SDL_UpdateWindowSurface(window) == 0;
}

/*
 * Opens a second connection to the window's X server and passes frames through two System V
 * shared-memory segments used in turn. A caller asks Next for the image to fill, writes rows Pitch
 * bytes apart, then calls Show, which queues the copy and turns to the other image. Next waits
 * only if the image it is about to give is still being copied, and rebuilds both when the size
 * changes. X errors arrive later through a process-wide handler that records the failed
 * connection; a failure found by Allocate or Show turns the object off for good.
 */
#include "platform/ShmWindowImage.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <mutex>
#include <set>

namespace {

// Errors on our own connections (a shared-memory segment the server cannot
// attach, a window gone before its last frame) mark the connection failed
// instead of ending the program, which Xlib's default handler would do;
// every other connection's errors go on to the handler before ours.
std::mutex gConnectionsLock;
std::set<Display*> gConnections, gFailed;
XErrorHandler gPreviousHandler = nullptr;

// Xlib calls this for errors on any connection. The lock is dropped before forwarding, so the
// earlier handler never runs while it is held.
int OnXError(Display* display, XErrorEvent* error) {
    {
        std::lock_guard<std::mutex> guard(gConnectionsLock);
        if (gConnections.count(display)) {
            gFailed.insert(display);
            return 0;
        }
    }
    return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

void AddConnection(Display* display) {
    std::lock_guard<std::mutex> guard(gConnectionsLock);
    if (gConnections.empty()) {
        XErrorHandler previous = XSetErrorHandler(OnXError);
        // RemoveConnection leaves the handler installed, so a later first connection can get
        // OnXError back as the previous one; storing that would make OnXError call itself without
        // end.
        if (previous != OnXError) gPreviousHandler = previous;
    }
    gConnections.insert(display);
}

void RemoveConnection(Display* display) {
    std::lock_guard<std::mutex> guard(gConnectionsLock);
    gConnections.erase(display);
    // A later display may get the same address, and a stale mark would condemn it.
    gFailed.erase(display);
}

bool ConnectionFailed(Display* display) {
    std::lock_guard<std::mutex> guard(gConnectionsLock);
    return gFailed.count(display) != 0;
}

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// How long a frame may wait for the server to finish with its image.
constexpr int kServerWaitMs = 250;

}  // namespace

struct ShmWindowImage::Buffer {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    bool busy = false;  // sent, its completion not yet seen
};

ShmWindowImage::ShmWindowImage() : buffers_(std::make_unique<Buffer[]>(2)) {}

std::unique_ptr<ShmWindowImage> ShmWindowImage::Create(WindowHandle window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    const char* name = DisplayString(wm.info.x11.display);
    // Shared memory only reaches a server on this machine.
    if (!name || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0)) return nullptr;
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    // From here an early return destroys out, whose destructor closes the connection.
    std::unique_ptr<ShmWindowImage> out(new ShmWindowImage());
    out->display_ = display;
    AddConnection(display);
    out->window_ = wm.info.x11.window;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, out->window_, &attributes)) return nullptr;
    Visual* visual = attributes.visual;
    // Pixels are written by their masks, as SDL's window surface writes
    // them for either kind of visual.
    if (!visual || (visual->c_class != TrueColor && visual->c_class != DirectColor)) return nullptr;
    out->format_ = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(visual->red_mask),
                                              static_cast<Uint32>(visual->green_mask),
                                              static_cast<Uint32>(visual->blue_mask), 0);
    if (out->format_ == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    out->visual_ = visual;
    out->depth_ = attributes.depth;
    out->gc_ = XCreateGC(display, out->window_, 0, nullptr);
    out->completionEvent_ = XShmGetEventBase(display) + ShmCompletion;
    // XCreateGC only queues its request; the round trip brings any error in before the check
    // below.
    XSync(display, False);
    if (!out->gc_ || ConnectionFailed(display)) return nullptr;
    return out;
}

ShmWindowImage::~ShmWindowImage() {
    if (!display_) return;
    Release();
    if (gc_) XFreeGC(Dpy(display_), static_cast<GC>(gc_));
    // Lets errors from the last requests arrive while the connection is still listed as ours.
    XSync(Dpy(display_), False);
    RemoveConnection(Dpy(display_));
    XCloseDisplay(Dpy(display_));
}

// Takes events until this buffer's completion arrives. An event may free the other image instead,
// so busy is tested again after each one. The time limit applies to each poll, not to the whole
// wait.
void ShmWindowImage::AwaitServer(Buffer& buffer) {
    Display* display = Dpy(display_);
    while (buffer.busy) {
        if (!XPending(display)) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            if (poll(&fd, 1, kServerWaitMs) <= 0 || ConnectionFailed(display)) {
                // No word from the server: carry on rather than hang; at
                // worst one frame shows torn.
                buffer.busy = false;
                return;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != completionEvent_) continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (int i = 0; i < 2; ++i)
            if (buffers_[i].attached && buffers_[i].segment.shmseg == done.shmseg) buffers_[i].busy = false;
    }
}

void ShmWindowImage::Release() {
    Display* display = Dpy(display_);
    for (int i = 0; i < 2; ++i) AwaitServer(buffers_[i]);
    for (int i = 0; i < 2; ++i) {
        Buffer& b = buffers_[i];
        if (b.attached) XShmDetach(display, &b.segment);
        b.attached = false;
    }
    // Makes sure the server has handled the detaches before the memory is unmapped below.
    XSync(display, False);
    for (int i = 0; i < 2; ++i) {
        Buffer& b = buffers_[i];
        if (b.segment.shmaddr && b.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(b.segment.shmaddr);
        if (b.image) {
            b.image->data = nullptr;  // the segment, not Xlib's to free
            XDestroyImage(b.image);
        }
        b = Buffer{};
    }
    // Next accepts no zero size, so a later frame cannot match this and reuse the freed images.
    width_ = height_ = 0;
}

// Replaces both images. A false return can leave them half built; Next then calls Release, which
// copes with each stage.
bool ShmWindowImage::Allocate(int width, int height) {
    Display* display = Dpy(display_);
    Release();
    for (int i = 0; i < 2; ++i) {
        Buffer& b = buffers_[i];
        b.image = XShmCreateImage(display, static_cast<Visual*>(visual_), depth_, ZPixmap, nullptr, &b.segment,
                                  width, height);
        if (!b.image || b.image->bits_per_pixel != 32) return false;
        // Rows may be padded, so the size comes from bytes_per_line: 480 rows of 2560 bytes take
        // 1,228,800 bytes.
        b.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(b.image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (b.segment.shmid < 0) return false;
        b.segment.shmaddr = static_cast<char*>(shmat(b.segment.shmid, nullptr, 0));
        // Marked for removal at once: it goes when the last user detaches,
        // even if this program does not get to.
        shmctl(b.segment.shmid, IPC_RMID, nullptr);
        if (b.segment.shmaddr == reinterpret_cast<char*>(-1)) return false;
        b.image->data = b.segment.shmaddr;
        b.segment.readOnly = False;
        if (!XShmAttach(display, &b.segment)) return false;
        b.attached = true;
    }
    // XShmAttach returns before the server has tried to attach; a refusal shows only after this
    // round trip.
    XSync(display, False);
    if (ConnectionFailed(display)) return false;
    width_ = width;
    height_ = height;
    current_ = 0;
    return true;
}

uint32_t* ShmWindowImage::Next(int width, int height) {
    if (failed_ || width <= 0 || height <= 0) return nullptr;
    if ((width != width_ || height != height_) && !Allocate(width, height)) {
        failed_ = true;
        Release();
        return nullptr;
    }
    Buffer& b = buffers_[current_];
    AwaitServer(b);
    return reinterpret_cast<uint32_t*>(b.image->data);
}

int ShmWindowImage::Pitch() const { return buffers_[current_].image ? buffers_[current_].image->bytes_per_line : 0; }

bool ShmWindowImage::Show() {
    Display* display = Dpy(display_);
    Buffer& b = buffers_[current_];
    if (failed_ || !b.image || ConnectionFailed(display)) {
        failed_ = true;
        return false;
    }
    // The final True asks for the completion event that AwaitServer looks for; without it the
    // image would stay busy until the timeout.
    XShmPutImage(display, window_, static_cast<GC>(gc_), b.image, 0, 0, 0, 0, width_, height_, True);
    b.busy = true;
    // Without the flush the request could sit in Xlib's buffer while the next frame is drawn.
    XFlush(display);
    current_ ^= 1;
    return true;
}

/*
 * Makes, switches and deletes a 3.3 core context that is passed around as a plain pointer.
 * CreateCoreContext changes SDL's shared attributes for its one creation call and resets them
 * whether or not that call succeeded. The caller owns the result and ends it with
 * DeleteCoreContext.
 */
#include "platform/GLCoreContext.h"

#include <SDL.h>

void* CreateCoreContext(WindowHandle window) {
    if (!window) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // Later contexts (the OpenGL renderer's) ask for their own profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    if (context) SDL_GL_MakeCurrent(window, context);
    return context;
}

void DeleteCoreContext(void* context) {
    if (!context) return;
    // Released only when it is the current one, so another context that is current stays so.
    if (SDL_GL_GetCurrentContext() == context) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool MakeCoreContextCurrent(WindowHandle window, void* context) {
    if (!context) return false;
    // Both must match: the same context current on another window still needs a real switch.
    if (SDL_GL_GetCurrentContext() == context && SDL_GL_GetCurrentWindow() == window) return true;
    return SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) == 0;
}

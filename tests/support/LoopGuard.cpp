/*
 * Pushes a single SDL_QUIT from an SDL timer; the callback's 0 keeps the timer from repeating.
 */
#include "support/LoopGuard.h"

#include <SDL.h>

LoopGuard::LoopGuard(uint32_t milliseconds)
    : timer_(SDL_AddTimer(milliseconds, [](uint32_t, void*) -> uint32_t {
          SDL_Event quit = {};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
          return 0;
      }, nullptr)) {}

LoopGuard::~LoopGuard() { SDL_RemoveTimer(timer_); }

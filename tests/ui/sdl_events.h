#pragma once

// Real SDL events for the screens' tests, pushed onto SDL's queue for the
// application's pump.

#include <gtest/gtest.h>

#include <SDL.h>

namespace sdl_events {

inline void Push(const SDL_Event& event)
{
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

inline SDL_Event Exposed()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    return event;
}

inline SDL_Event Button(uint32_t nType, int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = nType;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = nType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event Motion(int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline SDL_Event Wheel(int32_t nSteps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = nSteps;
    return event;
}

}  // namespace sdl_events

#pragma once

// The boot screen: the start engine, active from the end of start-up until
// the game's first screen takes over. It binds the pointer's animations
// once and hands over to the start screen in its main-menu mode; until a
// screen follows it, it draws its panels (none) with the pointer over them
// every frame.

#include "app/ScreenBase.h"

class CScreenBoot : public CScreenBase {
public:
    CScreenBoot() = default;

    void EngineActivated() override;
    void EngineInitialized() override;
    void TimerSynchronousUpdate() override;
    void Render() override;

private:
    // The pointer's animations, bound the first time they are wanted.
    static void LoadPointer();

    uint8_t m_bPointerLogged = 0;  // the first drawn pointer was logged
};

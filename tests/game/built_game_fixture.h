#pragma once

// The started application of the generated installation with a game built
// in it by the test (a reset, a load); the game is torn down before the
// screens that its teardown reaches.

#include "state_fixture.h"

class BuiltGameTest : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        StartGame();
    }

    void TearDown() override
    {
        if (m_pGame != nullptr && m_pGame->IsGameInProgress() != 0)
            m_pGame->DestroyGame(0, 0);
        GameStateTest::TearDown();
    }
};

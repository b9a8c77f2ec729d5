#pragma once

// The running application to load areas in, its clock at the time area
// "OSTAR1" was stored.

#include <gtest/gtest.h>

#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "game/game_fixture.h"

class AreaTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        m_pGame->GetWorldTimer().SetGameTime(area_fixture::kTimeStored);
    }

    // An area of that name built from the bytes; null when Load refuses it.
    static std::unique_ptr<CGameArea> LoadBytes(const area_writer::Bytes& bytes, const char* pszName = "OSTAR1")
    {
        auto pArea = std::make_unique<CGameArea>(0);
        CResRef resRef;
        resRef = pszName;
        pArea->SetResRef(resRef);
        if (!pArea->LoadFromData(bytes.data(), uint32_t(bytes.size())))
            return nullptr;
        return pArea;
    }
};

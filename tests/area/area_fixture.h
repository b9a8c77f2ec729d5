#pragma once

// The running application to load areas in, its clock at the time area
// "OSTAR1" was stored.

#include <gtest/gtest.h>

#include <cstring>

#include "area/AreaFile.h"
#include "area/area_creature_ids.h"
#include "area/GameArea.h"
#include "area/ostar1_area.h"
#include "game/game_fixture.h"
#include "resource/Res.h"

namespace area_fixture {

// The bytes the area resource of that name holds now; empty when there is
// none.
inline area_writer::Bytes ResourceBytes(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    CRes* pRes = GetResObject(resRef, 1010, false);
    if (CRes::Demand(pRes) == nullptr)
        return {};
    return area_writer::Bytes(pRes->GetData(), pRes->GetData() + pRes->GetSize());
}

// The area file as its creatures write it back: each actor entry's fields
// that a creature reads but never writes (the flags at 0x028, the animation
// word at 0x030, the dialog and the five scripts before the specific one,
// 0x048..0x077) are zero.
inline area_writer::Bytes AsCreaturesWrite(area_writer::Bytes bytes)
{
    const uint32_t nAt = ReadLE32(bytes.data() + AreaFile::kOffSections);
    const uint32_t nCount = ReadLE32(bytes.data() + AreaFile::kOffSections + 4);
    for (uint32_t i = 0; i < nCount; i++) {
        uint8_t* pEntry = bytes.data() + nAt + 272 * i;
        memset(pEntry + 0x28, 0, 4);
        memset(pEntry + 0x30, 0, 4);
        memset(pEntry + 0x48, 0, 0x30);
    }
    return bytes;
}

}  // namespace area_fixture

class AreaTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // The projectile resource the area's trap names.
        const area_writer::Bytes snare = area_fixture::SnareProjectile();
        WriteOverride("SNARE.pro", std::string(snare.begin(), snare.end()));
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

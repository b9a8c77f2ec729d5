// Storing an area: the same bytes back from an unchanged area, and a changed
// area through its resource and the saved-game container.
#include "area/AreaFile.h"
#include "area/AreaObjects.h"
#include "area_fixture.h"
#include "creature/AreaActor.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "resource/Res.h"
#include "resource/SaveGame.h"

namespace {

using area_writer::Bytes;
using namespace area_fixture;

Bytes ResourceBytes(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    CRes* pRes = GetResObject(resRef, 1010, false);
    if (CRes::Demand(pRes) == nullptr)
        return {};
    return Bytes(pRes->GetData(), pRes->GetData() + pRes->GetSize());
}

TEST_F(AreaTest, AreaSaveReadThenWriteIsByteIdentical)
{
    const Bytes bytes = area_writer::Write(MakeArea());
    std::unique_ptr<CGameArea> pArea = LoadBytes(bytes);
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->Marshal(), bytes);
    ASSERT_TRUE(pArea->SaveToResource());
    EXPECT_EQ(ResourceBytes("OSTAR1"), bytes);
}

TEST_F(AreaTest, AreaSaveChangedAreaSurvivesTheSavedGame)
{
    std::unique_ptr<CGameArea> pArea = LoadBytes(area_writer::Write(MakeArea()));
    ASSERT_NE(pArea, nullptr);
    pArea->GetDoors()[0]->SetFlags(0x80);  // closed
    pArea->GetContainers()[0]->SetTrapped(0);
    pArea->GetContainers()[0]->AddItem(new CItem());
    pArea->GetAmbients()[0]->SetActive(0);
    pArea->GetTiledObjects()[0]->ToggleState();
    pArea->GetActors()[0]->SetPosition(CPoint(-150, 9999));  // wandered off: kept within 100 pixels
    CGameVariable seen = *pArea->GetVariables().Find("OSTAR1_SEEN");
    seen.m_nValue = 70;
    pArea->GetVariables().Add(seen);
    m_pGame->GetWorldTimer().SetGameTime(kTimeStored + 4500);
    ASSERT_TRUE(pArea->SaveToResource());
    const Bytes saved = ResourceBytes("OSTAR1");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(pArea->GetActors()[0]->GetPosition(), CPoint(-100, 580));

    ASSERT_TRUE(SaveGameWrite(0, "ostar.sav"));
    CResRef resRef;
    resRef = "OSTAR1";
    Bytes other = area_writer::Write(area_writer::Area());
    GetResObject(resRef, 1010, false)->SetData(other.data(), uint32_t(other.size()), 0, true);
    ASSERT_TRUE(SaveGameRead("ostar.sav"));
    ASSERT_EQ(ResourceBytes("OSTAR1"), saved);

    pArea.reset();
    auto pLoaded = std::make_unique<CGameArea>(1);
    pLoaded->SetResRef(resRef);
    ASSERT_TRUE(pLoaded->Load());
    EXPECT_EQ(pLoaded->m_nTimeStored, kTimeStored + 4500);
    EXPECT_FALSE(pLoaded->GetDoors()[0]->IsOpen());
    EXPECT_EQ(pLoaded->GetContainers()[0]->GetTrapped(), 0);
    EXPECT_EQ(pLoaded->GetContainers()[0]->GetItemCount(), 3);
    EXPECT_FALSE(pLoaded->GetAmbients()[0]->IsActive());
    EXPECT_EQ(pLoaded->GetTiledObjects()[0]->m_dwFlags, 0u);
    EXPECT_EQ(pLoaded->GetActors()[0]->GetPosition(), CPoint(-100, 580));
    EXPECT_EQ(pLoaded->GetVariables().Find("OSTAR1_SEEN")->m_nValue, 70);
    EXPECT_EQ(pLoaded->Marshal(), saved);
}

}  // namespace

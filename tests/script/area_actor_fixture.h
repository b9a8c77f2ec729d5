#pragma once

// The started game with the fixture area on screen, a scriptable object
// standing in it that performs the actions under test, and a helper that
// places creatures there.

#include "object_fixture.h"

#include "area/AreaObjects.h"
#include "creature/GameSprite.h"

class AreaActorTest : public ScriptObjectTest {
protected:
    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        WriteFiles();
        StartGame();
        m_pArea = ShowArea();
        m_pActor = Register();
        m_pActor->SetArea(m_pArea);
    }

    // Files the game must find from its start (overrides are indexed then).
    virtual void WriteFiles() {}

    // A creature in the front list of the shown area, of that enemy-ally
    // value in all its specifiers; the object table owns it.
    CGameSprite* Place(const CPoint& pt, uint8_t nSide = 128)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(cre_writer::Creature());
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "placed");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        CObjectSpecifier typeAI = pSprite->GetAIType();
        typeAI.SetEnemyAlly(nSide);
        pSprite->SetAITypeEx(typeAI, true, true);
        return pSprite;
    }

    // Runs the action once on the actor; its result.
    int16_t Run(CGameAIObject& actor, const CScriptAction& action)
    {
        actor.SetCurrentAction(action);
        return actor.ExecuteAction();
    }

    CGameArea* m_pArea = nullptr;
    CGameAIObject* m_pActor = nullptr;  // stands in m_pArea, in no list
};

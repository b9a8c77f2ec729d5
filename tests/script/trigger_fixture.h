#pragma once

// The started game with area "OSTAR1" loaded and shown (its chest, gate,
// region and "OSTAR1_SEEN" = 8), helpers that make creatures standing in it
// and triggers that name objects, and the evaluation of a status trigger.

#include <string>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "script/GameAIObject.h"
#include "script/Script.h"
#include "script/VariableTable.h"
#include "script/object_fixture.h"

class TriggerTest : public ScriptObjectTest {
protected:
    // Tables and records a test needs in the installation go in before the
    // game starts.
    virtual void WriteInstallation() {}

    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        WriteInstallation();
        StartGame();
        m_pArea = ShowArea();
        ASSERT_NE(m_pArea, nullptr);
    }

    CGameContainer* Chest() const { return m_pArea->GetContainers().at(0).get(); }
    CGameDoor* Gate() const { return m_pArea->GetDoors().at(0).get(); }
    CGameTrigger* Region() const { return m_pArea->GetRegions().at(0).get(); }

    // A creature of the record, registered and standing in the area; the
    // object table owns it.
    CGameSprite* MakeCreature(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "trigger test");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->SetArea(m_pArea);
        pSprite->SetPosition(CPoint(100, 100));
        return pSprite;
    }

    // The specifier that names one object by its id.
    static CObjectSpecifier ById(const CGameObject& object)
    {
        CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
        specifier.SetInstance(object.GetId());
        return specifier;
    }

    static CScriptTrigger Trigger(uint16_t nId, const CObjectSpecifier& object, int32_t nInt1 = 0,
                                  const char* pszString1 = "", const char* pszString2 = "")
    {
        CScriptTrigger trigger(nId, object, nInt1);
        trigger.SetString1(pszString1);
        trigger.SetString2(pszString2);
        return trigger;
    }

    static void SetVariable(CVariableTable& table, const char* pszName, int32_t nValue)
    {
        CGameVariable variable;
        variable.SetName(pszName);
        variable.m_nValue = nValue;
        table.Add(variable);
    }

    CGameArea* m_pArea = nullptr;
};

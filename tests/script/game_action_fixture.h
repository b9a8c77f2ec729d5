#pragma once

// The started game with the generated area on screen, an object of it that
// runs single actions through the real interpreter, and the messages that
// the runs posted, read from or run by the application's handler.

#include "area/AreaObjects.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/rule_tables.h"
#include "object_fixture.h"
#include "script/VariableTable.h"

class GameActionTest : public ScriptObjectTest {
protected:
    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        WriteActionTables();
        StartGame();
        m_pArea = ShowArea();
        SeedRandom(7);
    }

    // The rule tables that the actions read, beside the fixture set.
    void WriteActionTables() const
    {
        using rule_tables::TwoDA;
        WriteOverride("MastArea.2da", TwoDA("*", {"AREA"}, {{"0", "OSTAR1"}, {"1", "FARAWY"}}));
        // Column 1 names five powers; column 2 only three.
        WriteOverride("Wish.2da", TwoDA("*", {"A", "B"},
                                        {{"R0", "3", "7"}, {"R1", "11", "7"}, {"R2", "12", "*"},
                                         {"R3", "40", "8"}, {"R4", "49", "9"}}));
        WriteOverride("XPLIST.2da", TwoDA("*", {"0", "1", "2"},
                                          {{"SHARED", "P_300", "*", "*"}, {"EACH", "300", "*", "*"},
                                           {"NONE", "*", "*", "*"}}));
        WriteOverride("TOKENTXT.2da", TwoDA("*", {"NAME", "USE", "STAT", "VALUE", "MODE", "YES", "NO"},
                                            {{"R0", "STRONG", "0", "36", "10", "1", "mighty", "weak"},
                                             {"R1", "PROTAG", "1", "36", "0", "0", "yes", "no"}}));
        WriteOverride("Entries.2da", TwoDA("*", {"NORTH"}, {{"GATE", "120.340"}}));
    }

    CGameAIObject& Door() { return *m_pArea->GetDoors()[0]; }
    CGameAIObject& Container() { return *m_pArea->GetContainers()[0]; }

    // A party creature standing in the shown area.
    CGameSprite& Creature()
    {
        if (m_nCreature == -1) {
            m_nCreature = MakeParty({0})[0];
            Sprite(m_nCreature)->AddToArea(m_pArea, CPoint(400, 300), 0, CGameArea::kListFront);
            m_pArea->UpdateObjectLists();
        }
        return *Sprite(m_nCreature);
    }

    // One run of the action on the object; the result.
    static int16_t Run(CGameAIObject& object, const CScriptAction& action)
    {
        object.SetCurrentAction(action);
        return object.ExecuteAction();
    }
    // Runs again on the action the object holds, as the next tick does.
    static int16_t Again(CGameAIObject& object) { return object.ExecuteAction(); }

    static CScriptAction Named(uint16_t nId, const char* pszString1, int32_t nInt1 = 0, int32_t nInt2 = 0,
                               const char* pszString2 = "")
    {
        CScriptAction action(nId, CObjectSpecifier(), nInt1, nInt2, 0);
        action.SetString1(pszString1);
        action.SetString2(pszString2);
        return action;
    }

    // The value of a variable of the game's table; nullopt-like -999999 when missing.
    int32_t Global(const char* pszName)
    {
        const CGameVariable* pVariable = m_pGame->GetGlobalVariables().Find(pszName);
        return pVariable != nullptr ? pVariable->m_nValue : kMissing;
    }

    // Runs the queued messages, as the next frame does.
    void RunMessages() { Handler().Update(); }

    static constexpr int32_t kMissing = -999999;
    CGameArea* m_pArea = nullptr;
    int32_t m_nCreature = -1;
};

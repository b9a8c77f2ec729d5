#pragma once

// The started game with helpers that make scriptable objects registered in
// its object table, and a scriptable object whose interpreter answers a
// chosen result and records the actions that it finished with.

#include <vector>

#include "game/ObjectTable.h"
#include "game/state_fixture.h"
#include "queue_helpers.h"
#include "script/GameAIObject.h"

class CScriptedProbe : public CGameAIObject {
public:
    // The result the next runs answer, stored as the real interpreter does.
    int16_t ExecuteAction() override
    {
        m_nRuns++;
        SetActionResult(m_nNextResult);
        return m_nNextResult;
    }
    void OnActionDone(const CScriptAction& action) override { m_done.push_back(action.GetActionId()); }

    int16_t m_nNextResult = kActionDone;  // what ExecuteAction answers
    int m_nRuns = 0;                      // ExecuteAction calls
    std::vector<int16_t> m_done;          // ids handed to OnActionDone
};

class ScriptObjectTest : public GameStateTest, protected CQueueHelpers {
protected:
    // A scriptable object in the object table, which owns it.
    template <class T = CGameAIObject>
    T* Register()
    {
        auto* pObject = new T();
        int32_t nId;
        EXPECT_EQ(CObjectTable::Add(nId, pObject), 0);
        return pObject;
    }

    static bool IsRegistered(int32_t nId)
    {
        CGameObject* pObject;
        return CObjectTable::GetObject(nId, pObject) == 0;
    }
};

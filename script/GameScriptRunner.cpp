#include "script/GameScriptRunner.h"

#include "game/ObjectTable.h"

CGameScriptRunner* CGameScriptRunner::Create(uint8_t nType)
{
    auto* pRunner = new CGameScriptRunner();
    int32_t nId;
    // A runner without an id could neither be named nor be removed again:
    // it is not made at all.
    if (CObjectTable::Add(nId, pRunner) != 0) {
        delete pRunner;
        return nullptr;
    }
    pRunner->m_nObjectType = nType;
    return pRunner;
}

bool CGameScriptRunner::CanSaveGame(uint32_t& nStrref, uint32_t nFlag)
{
    (void)nFlag;
    nStrref = uint32_t(-1);
    return true;
}

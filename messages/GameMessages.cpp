#include "messages/GameMessages.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

CGameSprite* TargetSprite(int32_t nTarget)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nTarget, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

}  // namespace

void CMessageChangeReputation::Run()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    messages.SetApplyingReputation(true);
    pGame->ChangeReputation(m_nAmount, 0);
    messages.SetApplyingReputation(false);
}

void CMessageSetHappiness::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetHappiness(m_nValue);
}

CMessageAddEffect::CMessageAddEffect(CGameEffect* pEffect, int32_t nSource, int32_t nTarget)
    : CMessage(nSource, nTarget), m_pEffect(pEffect)
{
}

CMessageAddEffect::~CMessageAddEffect()
{
    delete m_pEffect;
}

void CMessageAddEffect::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget())) {
        pSprite->AddEffect(m_pEffect);
        m_pEffect = nullptr;
    }
}

void CMessagePlaySoundSetEntry::Run()
{
    (void)m_n1, (void)m_n2;
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->PlaySoundSetEntry(m_nEntry);
}

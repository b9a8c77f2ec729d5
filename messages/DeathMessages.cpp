// The runs of the death and petrification messages: the other machines'
// deaths applied here directly, without counting them again.

#include "messages/CreatureMessages.h"

#include <memory>

#include "creature/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "game/ObjectTable.h"

namespace {

constexpr uint16_t kPetrifyOpcode = 134;
constexpr uint16_t kUnpetrifyOpcode = 43;

CGameSprite* DeathMessageTarget(int32_t nTarget)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nTarget, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

}  // namespace

void CMessageDeath::Run()
{
    CGameSprite* pSprite = DeathMessageTarget(GetTarget());
    if (pSprite == nullptr)
        return;
    CGameEffectDeath death;
    death.SetParam2(m_value);
    death.ApplyEffect(*pSprite);
}

void CMessagePetrifyState::Run()
{
    CGameSprite* pSprite = DeathMessageTarget(GetTarget());
    if (pSprite == nullptr)
        return;
    CItemEffectRecord record;
    InitItemEffect(record, m_value == 1 ? kPetrifyOpcode : kUnpetrifyOpcode);
    std::unique_ptr<CGameEffect> pEffect(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
    if (pEffect != nullptr)
        pEffect->ApplyEffect(*pSprite);
}

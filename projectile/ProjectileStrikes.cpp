#include "projectile/ProjectileStrikes.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileBAM.h"

namespace projectile_strikes {

namespace {

constexpr int16_t kCos[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};
constexpr int16_t kSin[16] = {0, 383, 707, 924, 1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383};

}  // namespace

void PostRoutedCopies(const CGameEffectList& effects, int32_t nSourceId, int32_t nStruckId, bool bFirst,
                      uint32_t dwMark)
{
    for (const auto& pEffect : effects) {
        if (pEffect->GetTargetType() == kTargetKindSource) {
            if (bFirst)
                PostObjectMessage(new CMessageAddEffect(pEffect->Copy(), nSourceId, nSourceId));
            continue;
        }
        CGameEffect* pCopy = pEffect->Copy();
        pCopy->GetRecord().m_nFlags |= dwMark;
        PostObjectMessage(new CMessageAddEffect(pCopy, nSourceId, nStruckId));
    }
}

bool IsStrikable(const CGameObject& object, uint16_t nProjectileType)
{
    if ((object.GetObjectType() & CGameObject::kTypeAIObject) == 0)
        return false;
    if (object.GetObjectType() != CGameObject::kTypeSprite)
        return true;
    return !CDerivedStats::ContainsValue(
        static_cast<const CGameSprite&>(object).GetActiveStats().m_projectileImmunities, nProjectileType);
}

bool IsHalted(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != nId;
}

bool FireBamInPlace(CProjectileBAM& projectile, CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x,
                    int32_t y, int32_t nHeight, uint16_t nFlags)
{
    int32_t nId = projectile.GetId();
    if (nId == -1 && CObjectTable::Add(nId, &projectile) != 0) {
        delete &projectile;
        return false;
    }
    projectile.CProjectileBAM::Fire(pArea, nSourceId, nTargetId, x, y, nHeight, nFlags);
    CGameObject* pObject;
    return CObjectTable::GetObject(nId, pObject) == 0 && pObject == &projectile;
}

int32_t Cos1000(uint16_t nDirection)
{
    return kCos[nDirection & 15];
}

int32_t Sin1000(uint16_t nDirection)
{
    return kSin[nDirection & 15];
}

CPoint TurnLeft(int32_t u, int32_t v, uint16_t nDirection)
{
    const int32_t c = Cos1000(nDirection), s = Sin1000(nDirection);
    return CPoint(-(c * u + s * v), -s * u + c * v);
}

CPoint TurnRight(int32_t u, int32_t v, uint16_t nDirection)
{
    const int32_t c = Cos1000(nDirection), s = Sin1000(nDirection);
    return CPoint(c * u - s * v, s * u + c * v);
}

}  // namespace projectile_strikes

// What a creature shows and keeps of its record beyond the statistics: the
// look of the states it was read in, its weapon-slot count and the names
// of its scripts.

#include <cstring>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"

namespace {

constexpr uint32_t kVisualBodyMark = 0x200;    // a destroyed body's mark: greyed out
constexpr uint32_t kVisualStone = 0x80;
constexpr uint32_t kVisualBodyGrey = 0x4B4B4B;
constexpr uint8_t kVisualStoneColor = 0x48;
constexpr uint8_t kVisualFrozenColor = 0x47;
constexpr int16_t kWeaponSlotsWithoutRow = 4;
constexpr int16_t kScriptLevelSpecific = 2;
constexpr int16_t kScriptLevelNone = 3;

}  // namespace

void CGameSprite::ApplyStateVisuals()
{
    const uint32_t dwState = m_baseStats.m_generalState;
    if (dwState == 0)
        return;
    if ((dwState & kStateDead) != 0)
        SetSequence(kSeqDead);
    if ((dwState & kStateLying) != 0) {
        SetSequence(kSeqSleep);
        // A looping sequence never reports its end: stepping stops after
        // one pass over its frames.
        const uint16_t nFrames = m_animation.GetCurrentSequenceLength();
        for (uint16_t n = 0; n < nFrames && !m_animation.IsEndOfSequence(); n++)
            m_animation.IncrementFrame();
    }
    if ((dwState & kVisualBodyMark) != 0)
        m_animation.SetColorEffectAll(0, kVisualBodyGrey, 0);
    if ((dwState & kVisualStone) != 0) {
        StopBounce();
        if (m_animation.QueryDeathMode())
            PaintColorRanges(kVisualStoneColor);
    }
    if ((dwState & kStateFrozen) != 0) {
        StopBounce();
        if (m_animation.QueryDeathMode())
            PaintColorRanges(kVisualFrozenColor);
    }
}

void CGameSprite::PaintColorRanges(uint8_t nColor)
{
    m_bRequestColorRefresh = 1;
    for (uint8_t n = 0; n < CColorRange::kRanges; n++) {
        m_pDerivedStats->m_colorRanges.push_back(CColorRange{n, nColor});
        m_animation.SetColorRange(n, nColor);
    }
}

int16_t CGameSprite::GetWeaponSlotCount() const
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kWeaponSlotsWithoutRow;
    const CGameRules& rules = pGame->GetRules();
    const uint8_t nClass = GetAIType().GetClass();
    const CString strKey = rules.GetClassString(nClass, GetKitRaw());
    if (strKey.IsEmpty() || !rules.GetWeaponSlotTable().HasRow(strKey))
        return kWeaponSlotsWithoutRow;
    return int16_t(rules.GetWeaponSlotCount(nClass, GetKitRaw()));
}

void CGameSprite::SetScript(int16_t nLevel, CScript* pScript)
{
    if (nLevel < 0 || nLevel > 7 || nLevel == kScriptLevelNone) {
        delete pScript;
        return;
    }
    const CResRef name = pScript != nullptr ? pScript->GetResRef() : CResRef();
    CGameAIObject::SetScript(nLevel, pScript);
    char* const fields[8] = {m_baseStats.m_scriptOverride, nullptr, nullptr, nullptr,
                             m_baseStats.m_scriptClass,    m_baseStats.m_scriptRace,
                             m_baseStats.m_scriptGeneral,  m_baseStats.m_scriptDefault};
    if (fields[nLevel] != nullptr)
        memcpy(fields[nLevel], name.GetBytes(), sizeof m_baseStats.m_scriptOverride);
    else if (nLevel == kScriptLevelSpecific)
        m_resSpecificScript = name;
}

#include "creature/GameAnimation.h"

#include "animation/CreatureAnimation.h"

namespace {

constexpr uint8_t kNoPersonalSpace = 3;  // the footprint of a creature without an animation
constexpr uint16_t kNoCastLead = 4;

}  // namespace

CGameAnimation::CGameAnimation() = default;

CGameAnimation::~CGameAnimation() = default;

void CGameAnimation::GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->GetCurrentFrameRect(rFrame, ptCenter, nPosZ);
}

void CGameAnimation::CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ,
                                     int32_t nWidth, int32_t nHeight)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->CalculateFxRect(rFx, pos, ptCenter, nPosZ, nWidth, nHeight);
}

void CGameAnimation::SetOrientation(int16_t nFacing)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetOrientation(nFacing);
}

void CGameAnimation::EquipArmor(char chArmorLevel, uint8_t* pColors)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->EquipArmor(chArmorLevel, pColors);
}

void CGameAnimation::EquipHelmet(const CString& strCode, uint8_t* pColors)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->EquipHelmet(strCode, pColors);
}

void CGameAnimation::EquipShield(const CString& strCode, uint8_t* pColors)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->EquipShield(strCode, pColors);
}

void CGameAnimation::EquipWeapon(const CString& strCode, uint8_t* pColors, uint32_t dwItemFlags,
                                 const uint16_t* pMeleeWeights)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->EquipWeapon(strCode, pColors, dwItemFlags, pMeleeWeights);
}

bool CGameAnimation::DetectedByInfravision()
{
    return m_pAnimation != nullptr && m_pAnimation->DetectedByInfravision();
}

uint8_t CGameAnimation::GetBloodColor()
{
    return m_pAnimation != nullptr ? m_pAnimation->GetBloodColor() : 0;
}

uint8_t CGameAnimation::GetColorChunks()
{
    constexpr uint8_t kNoChunks = 255;
    return m_pAnimation != nullptr ? m_pAnimation->GetColorChunks() : kNoChunks;
}

uint8_t CGameAnimation::GetMoveType() const
{
    return m_pAnimation != nullptr ? m_pAnimation->GetMoveType() : 0;
}

[[gnu::hot]] uint8_t CGameAnimation::GetMoveScale()
{
    return m_pAnimation != nullptr ? m_pAnimation->GetMoveScale() : 0;
}

void CGameAnimation::SetMoveScale(uint8_t nScale)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetMoveScale(nScale);
}

[[gnu::hot]] void CGameAnimation::ResetMoveScale()
{
    if (m_pAnimation != nullptr)
        m_pAnimation->ResetMoveScale();
}

uint8_t CGameAnimation::GetMoveScaleDefault()
{
    return m_pAnimation != nullptr ? m_pAnimation->GetMoveScaleDefault() : 0;
}

const CRect& CGameAnimation::GetEllipseRect()
{
    static const CRect kNone;
    return m_pAnimation != nullptr ? m_pAnimation->GetEllipseRect() : kNone;
}

uint32_t CGameAnimation::QueryWalkMode()
{
    return m_pAnimation != nullptr ? m_pAnimation->GetPathSmooth() : 0;
}

uint8_t CGameAnimation::GetPersonalSpace() const
{
    return m_pAnimation != nullptr ? m_pAnimation->GetPersonalSpace() : kNoPersonalSpace;
}

const char* CGameAnimation::GetSndArmor(char* pszOut8)
{
    if (m_pAnimation != nullptr)
        return m_pAnimation->GetSndArmor(pszOut8);
    pszOut8[0] = '\0';
    return pszOut8;
}

const char* CGameAnimation::GetSndFall(char* pszOut8)
{
    if (m_pAnimation != nullptr)
        return m_pAnimation->GetSndFall(pszOut8);
    pszOut8[0] = '\0';
    return pszOut8;
}

const char* CGameAnimation::GetSndAmbient(char* pszOut8)
{
    if (m_pAnimation != nullptr)
        return m_pAnimation->GetSndAmbient(pszOut8);
    pszOut8[0] = '\0';
    return pszOut8;
}

const char* CGameAnimation::GetSndWalk(char* pszOut8, int16_t nTerrain)
{
    if (m_pAnimation != nullptr)
        return m_pAnimation->GetSndWalk(pszOut8, nTerrain);
    pszOut8[0] = '\0';
    return pszOut8;
}

int32_t CGameAnimation::GetSndWalkFreq()
{
    return m_pAnimation != nullptr ? m_pAnimation->GetSndWalkFreq() : -1;
}

bool CGameAnimation::QueryDeathMode()
{
    return m_pAnimation != nullptr && m_pAnimation->IsFalseColor();
}

bool CGameAnimation::QueryDamageMode()
{
    return m_pAnimation != nullptr && m_pAnimation->IsInvulnerable();
}

bool CGameAnimation::IsMirrored()
{
    return m_pAnimation != nullptr && m_pAnimation->IsMirrored();
}

// Without an animation every sequence is over as soon as it begins.
bool CGameAnimation::IsBeginningOfSequence()
{
    return m_pAnimation == nullptr || m_pAnimation->IsBeginningOfSequence();
}

bool CGameAnimation::IsEndOfSequence()
{
    return m_pAnimation == nullptr || m_pAnimation->IsEndOfSequence();
}

bool CGameAnimation::IsPastEndOfSequence()
{
    return m_pAnimation == nullptr || m_pAnimation->IsPastEndOfSequence();
}

void CGameAnimation::IncrementFrame()
{
    if (m_pAnimation != nullptr)
        m_pAnimation->IncrementFrame();
}

uint16_t CGameAnimation::GetCurrentSequenceLength()
{
    return m_pAnimation != nullptr ? m_pAnimation->GetCurrentSequenceLength() : 0;
}

void CGameAnimation::DecrementFrame()
{
    if (m_pAnimation != nullptr)
        m_pAnimation->DecrementFrame();
}

bool CGameAnimation::Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos,
                            const CPoint& ptCenter, uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx,
                            int32_t nWallMode, bool bFillQuad, int32_t nPosZ, uint8_t nTransparency)
{
    return m_pAnimation != nullptr && m_pAnimation->Render(pView, pUnused, rFrame, pos, ptCenter, dwFlags, rgbTint,
                                                           rFx, nWallMode, bFillQuad, nPosZ, nTransparency);
}

void CGameAnimation::ClearColorEffects()
{
    if (m_pAnimation != nullptr)
        m_pAnimation->ClearColorEffectsAll();
}

void CGameAnimation::SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetColorEffect(nEffectKind, nColorRange, rgb, nPeriod);
}

void CGameAnimation::SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetColorEffectAll(nEffectKind, rgb, nPeriod);
}

void CGameAnimation::SetColorRange(uint8_t nColorRange, uint8_t nRangeValue)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetColorRange(nColorRange, nRangeValue);
}

void CGameAnimation::SetColorRanges(const uint8_t* pRangeValues)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetColorRanges(pRangeValues);
}

void CGameAnimation::SetColorRangeAll(uint8_t nRangeValue)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->SetColorRangeAll(nRangeValue);
}

int16_t CGameAnimation::SetSequence(uint16_t nSequence)
{
    m_nSequence = nSequence;
    return m_pAnimation != nullptr ? m_pAnimation->SetSequence(int16_t(nSequence)) : int16_t(nSequence);
}

bool CGameAnimation::QueryUpdateMode()
{
    return m_pAnimation != nullptr && m_pAnimation->IsAwakeReversed();
}

bool CGameAnimation::UsesBackListWhenDead() const
{
    return m_pAnimation != nullptr && m_pAnimation->CanLieDown();
}

uint16_t CGameAnimation::GetCastLead() const
{
    return m_pAnimation != nullptr ? m_pAnimation->GetCastFrame() : kNoCastLead;
}

bool CGameAnimation::QuerySequenceFlag() const
{
    return m_pAnimation == nullptr || m_pAnimation->CanBeTargeted();
}

void CGameAnimation::ClearSoundList(int16_t nSequence)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->ClearSoundList(nSequence);
}

void CGameAnimation::PlayCurrentFrameSounds(CGameSprite* pSprite)
{
    if (m_pAnimation != nullptr)
        m_pAnimation->PlayCurrentFrameSounds(pSprite);
}

void CGameAnimation::SetAnimationType(uint16_t nAnimationId, const uint8_t* pColors, uint16_t nFacing)
{
    m_pAnimation.reset();
    m_pAnimation.reset(CCreatureAnimation::Create(nAnimationId, pColors, nFacing));
}

void CGameAnimation::Adopt(CCreatureAnimation* pAnimation)
{
    m_pAnimation.reset(pAnimation);
}

uint16_t CGameAnimation::GetAnimationId() const
{
    return m_pAnimation != nullptr ? m_pAnimation->GetAnimationId() : 0;
}

void CGameAnimation::DeleteAnimation()
{
    m_pAnimation.reset();
}

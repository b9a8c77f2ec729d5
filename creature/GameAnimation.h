#pragma once

// The animation holder: the one place through which a creature (and the
// thrown and flying animation objects) reaches its creature animation. It
// owns the animation object, made from an animation id and seven colour
// values, and forwards each call to it unchanged; its only state of its own
// is the sequence last asked for, kept even when the animation answers
// another one.
//
// Ownership: the holder owns m_pAnimation (null when empty) and deletes it
// when a new one replaces it, on DeleteAnimation and with itself.
//
// An empty holder answers every forwarder as a creature without an
// animation is treated: nothing drawn, no sounds, no effects, personal
// space 3, cast lead 4, never flying, never lying down on the back list.

#include <cstdint>
#include <memory>

#include "foundation/Geometry.h"

class CCreatureAnimation;
class CString;
class CGameSprite;
class CVistaron;

class CGameAnimation {
public:
    CGameAnimation();
    ~CGameAnimation();
    CGameAnimation(const CGameAnimation&) = delete;
    CGameAnimation& operator=(const CGameAnimation&) = delete;

    // ---- Forwarders, in the order of the animation's operations ----
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t nPosZ);
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& ptCenter, int32_t nPosZ, int32_t nWidth,
                         int32_t nHeight);
    void SetOrientation(int16_t nFacing);
    // The equipment layers: armour by one code character, helmet, shield
    // and weapon by their codes (empty takes the layer off), each in the
    // wearer's seven colour values; the weapon also with its header flags
    // and the six words of its melee animation weights.
    void EquipArmor(char chArmorLevel, uint8_t* pColors);
    void EquipHelmet(const CString& strCode, uint8_t* pColors);
    void EquipShield(const CString& strCode, uint8_t* pColors);
    void EquipWeapon(const CString& strCode, uint8_t* pColors, uint32_t dwItemFlags, const uint16_t* pMeleeWeights);
    bool DetectedByInfravision();
    uint8_t GetBloodColor();
    uint8_t GetColorChunks();
    // The movement kind: 2 flying.
    uint8_t GetMoveType() const;
    uint8_t GetMoveScale();
    void SetMoveScale(uint8_t nScale);
    void ResetMoveScale();
    uint8_t GetMoveScaleDefault();
    const CRect& GetEllipseRect();
    // Non-zero: paths of this animation are smoothed (straight walks).
    uint32_t QueryWalkMode();
    uint8_t GetPersonalSpace() const;
    // Sound names into the caller's 8-byte buffer; "" for none.
    const char* GetSndArmor(char* pszOut8);
    const char* GetSndFall(char* pszOut8);
    const char* GetSndAmbient(char* pszOut8);
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain);
    int32_t GetSndWalkFreq();
    // Whether the death shows in false colours.
    bool QueryDeathMode();
    // Whether damage leaves the animation unchanged.
    bool QueryDamageMode();
    bool IsMirrored();
    bool IsBeginningOfSequence();
    bool IsEndOfSequence();
    bool IsPastEndOfSequence();
    void IncrementFrame();
    // Frames of the sequence being drawn; 0 when empty.
    uint16_t GetCurrentSequenceLength();
    void DecrementFrame();
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency);
    // Every colour effect of every range goes.
    void ClearColorEffects();
    void SetColorEffect(uint8_t nEffectKind, uint8_t nColorRange, uint32_t rgb, uint8_t nPeriod);
    void SetColorEffectAll(uint8_t nEffectKind, uint32_t rgb, uint8_t nPeriod);
    void SetColorRange(uint8_t nColorRange, uint8_t nRangeValue);
    // The whole palette in one colour value.
    void SetColorRangeAll(uint8_t nRangeValue);
    // Ranges 0 to 6 to the seven values, in one call to the animation.
    void SetColorRanges(const uint8_t* pRangeValues);
    // Records the sequence asked for, then answers the one the animation
    // takes (the one asked for when the holder is empty).
    int16_t SetSequence(uint16_t nSequence);
    // Whether awaking runs the death backwards.
    bool QueryUpdateMode();
    // A dead creature lies on its area's back list only when true.
    bool UsesBackListWhenDead() const;
    // AI steps before the end of a cast at which conjuring turns to casting.
    uint16_t GetCastLead() const;
    // False: searches and attacks pass the creature over.
    bool QuerySequenceFlag() const;

    // ---- Sound lists ----
    void ClearSoundList(int16_t nSequence);
    void PlayCurrentFrameSounds(CGameSprite* pSprite);

    // ---- The object itself ----
    CCreatureAnimation* GetAnimation() const { return m_pAnimation.get(); }
    // Deletes the held animation and makes the one of the id with the seven
    // colour values and the facing; ids without a family leave it empty.
    void SetAnimationType(uint16_t nAnimationId, const uint8_t* pColors, uint16_t nFacing);
    // Takes an animation made elsewhere (owned from then on); the old one
    // is deleted.
    void Adopt(CCreatureAnimation* pAnimation);
    // The held animation's id; 0 when empty.
    uint16_t GetAnimationId() const;
    void DeleteAnimation();
    // The sequence last passed to SetSequence.
    uint16_t GetSequence() const { return m_nSequence; }

private:
    std::unique_ptr<CCreatureAnimation> m_pAnimation; // the animation; owned, null when empty
    uint16_t m_nSequence = 0;                         // sequence last passed to SetSequence
};

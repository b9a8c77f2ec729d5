#pragma once

// A creature's animation: chosen by its 16-bit animation id, drawn in its
// sequence and direction with the creature's seven colour ranges.

#include <cstdint>

class CVidPalette;

class CCreatureAnimation {
public:
    static constexpr int kColorRanges = 7;

    // The animation of the family of nAnimationId; null for an id of no
    // family.
    static CCreatureAnimation* Create(uint16_t nAnimationId, const uint8_t colors[kColorRanges], uint16_t nFlags);
    virtual ~CCreatureAnimation() = default;

    // The palette through which colour range nRange is drawn (the paper
    // dolls show it); null when the animation draws that range with its
    // cells' own colours.
    virtual CVidPalette* GetAnimationPalette(uint8_t nRange) { (void)nRange; return nullptr; }
    uint16_t GetAnimationId() const { return m_nAnimationId; }
    uint16_t GetFlags() const { return m_nFlags; }
    // Puts on armour of a level character ('1'..'4') in the given colours;
    // the armour's look follows once the families draw it.
    void EquipArmor(uint8_t nLevel, const uint8_t colors[kColorRanges]);
    uint8_t GetArmorLevel() const { return m_nArmorLevel; }
    uint8_t GetColor(int nRange) const { return m_colors[nRange]; }
    // New values of the seven colour ranges.
    void SetColors(const uint8_t colors[kColorRanges]);
    void SetSequence(uint16_t nSequence) { m_nSequence = nSequence; }
    uint16_t GetSequence() const { return m_nSequence; }
    // Ticks of the cast sequence before a spell leaves the hands; the
    // families give their own once their cells are read.
    virtual uint16_t GetReleaseFrames() const { return m_nReleaseFrames; }
    void SetReleaseFrames(uint16_t n) { m_nReleaseFrames = n; }
    // A dead creature with this animation lies in its area's list 1; the
    // flying family (0xD000) never does.
    bool GetDeadListFlag() const { return (m_nAnimationId & 0xF000) != 0xD000; }
    // The room the creature takes on the search map, in cells.
    uint8_t GetPersonalSpace() const { return m_nPersonalSpace; }
    void SetPersonalSpace(uint8_t n) { m_nPersonalSpace = n; }

protected:
    CCreatureAnimation(uint16_t nAnimationId, const uint8_t colors[kColorRanges], uint16_t nFlags);

private:
    uint16_t m_nAnimationId;          // the id it was made for
    uint16_t m_nFlags;                // animation flags
    uint16_t m_nSequence = 0;         // current sequence
    uint16_t m_nReleaseFrames = 4;    // ticks of the release
    uint8_t m_nPersonalSpace = 3;     // search-map room, cells
    uint8_t m_nArmorLevel = '1';      // armour level character worn
    uint8_t m_colors[kColorRanges];   // colour range values
};

#pragma once

// Monsters whose sequences are spread over three files (0x9000, and the
// base of 0xA000 in CreatureAnimationA000.h).
//
// Files: prefix + "G1", "G2" and "G3", each with its east file ("G1E" ...)
// bound only while "Sprite Mirror" is off. A request chooses a file and a
// cycle group in it (the family's table); the facing chooses the cycle.
// 0x9000 stores eight cycles per group like the detailed townsfolk (pairs
// of facings, east files or mirrored with ((17 - f) mod 16) / 2); 0xA000
// sixteen (CreatureAnimationA000.h). The sound table is named like the
// prefix unless the row names one.

#include "animation/CreatureAnimationSmall.h"

class CThreeFileAnimation : public CSmallFamilyAnimation {
public:
    ~CThreeFileAnimation() override;

    CVidPalette* GetAnimationPalette(uint8_t nColorRange) override;
    void GetAnimationResRef(CString& strResRef, uint8_t nColorRange) override;
    bool IsMirrored() override;
    bool Render(CVistaron* pView, void* pUnused, const CRect& rFrame, const CPoint& pos, const CPoint& ptCenter,
                uint32_t dwFlags, uint32_t rgbTint, const CRect& rFx, int32_t nWallMode, bool bFillQuad,
                int32_t nPosZ, uint8_t nTransparency) override;
    int16_t SetSequence(int16_t nSequence) override;
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override;
    bool GetCurrentResRefs(CString& strBody, CString& strSecond, CString& strThird, CString& strFourth) override;

    CString m_resRef;           // prefix; "" for a sub-id without a row
    CVidCell m_g1VidCell;       // prefix + "G1"
    CVidCell m_g1eVidCell;      // prefix + "G1E", bound with the option off
    CVidCell m_g2VidCell;       // prefix + "G2"
    CVidCell m_g2eVidCell;      // prefix + "G2E"
    CVidCell m_g3VidCell;       // prefix + "G3"
    CVidCell m_g3eVidCell;      // prefix + "G3E"

    // What a request shows: the file (1 to 3; 0 keeps the current one), the
    // group, a random start on a change of file or group, the answer (-1:
    // the request itself).
    struct CStep {
        int8_t nFile;
        int8_t nGroup;
        bool bRandom;
        int16_t nAnswer;
    };
    // The family's row: the common construction steps after the base's.
    struct CRow {
        const char* pszPrefix;   // "" none
        uint8_t nSpeed;          // default handed to EXTSPEED
        int32_t nSndFreq;        // a footstep every n-th step
        uint8_t nPersonalSpace;  // radius in search-map cells
        bool bFalseColor;        // colour ranges through the palette
        uint8_t nColorBlood;     // blood colour
        const char* pszSounds;   // sound table; "" the prefix
    };

protected:
    CThreeFileAnimation(uint16_t nAnimationId, const CRow& row, int nStartFile, const uint8_t* pColorRangeValues);
    // Ends the construction: the facing's cycle (not callable from the base
    // constructor, which runs before the family's turning).
    void Face(int16_t nFacing) { SetOrientation(nFacing); }

    int LoadedCells(CVidCell* (&cells)[kMaxCells]) override;
    // The family's step of request 0 to 16.
    virtual CStep StepOf(int16_t nSequence) const = 0;
    void SelectFile(int nFile);
    int CurrentFile() const;
};

class CCreatureAnimation9000 : public CThreeFileAnimation {
public:
    CCreatureAnimation9000(uint16_t nAnimationId, const uint8_t* pColorRangeValues, int16_t nFacing);
    ~CCreatureAnimation9000() override;

    void SetOrientation(int16_t nFacing) override;
    const char* GetSndWalk(char* pszOut8, int16_t nTerrain) override;

protected:
    CStep StepOf(int16_t nSequence) const override;
};

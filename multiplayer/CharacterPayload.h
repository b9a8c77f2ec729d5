#pragma once

// The parts of a received 'P','u' or 'P','d' payload (laid out atop
// multiplayer/CharacterPackets.cpp), as pointers into the payload, and
// what a replaced party creature leaves to the one that takes its place.

#include <cstdint>

#include "foundation/Geometry.h"
#include "foundation/Object.h"
#include "resource/ResRef.h"

class CGameArea;

struct CCharacterPayload {
    uint16_t m_nPartySlot = 0;
    uint8_t m_bPresent = 0;
    const uint8_t* m_pScalars = nullptr;   // the 692 derived-statistics bytes ('P','u')
    uint16_t m_nVariables = 0;
    const uint8_t* m_pVariables = nullptr; // m_nVariables 84-byte records
    uint16_t m_nAnimationId = 0;           // ('P','u')
    uint32_t m_nIcons = 0;
    const uint8_t* m_pIcons = nullptr;     // m_nIcons u32 portrait state icons ('P','u')
    const uint8_t* m_pEntry = nullptr;     // the 352-byte saved-character entry
    const uint8_t* m_pRecord = nullptr;    // the creature record it names
    uint32_t m_nRecordSize = 0;
    uint32_t m_nBiography = 0;
    const uint8_t* m_pBiography = nullptr; // m_nBiography bytes of text
};

struct CReplacedCharacter {
    bool m_bSelected = false;
    CGameArea* m_pArea = nullptr;   // null: it stood in no area
    CPoint m_pos;
    int32_t m_nZ = 0;
    uint8_t m_nListType = 0;
    POSITION m_posList = nullptr;
    uint16_t m_nSequence = 0;
    uint16_t m_nFacing = 0;
    uint8_t m_bInDarkness = 0;
    CResRef m_resRef;
    CResRef m_script;               // its script of level 4
    int32_t m_nTarget = -1;
    int32_t m_nCopySource = -1;
};

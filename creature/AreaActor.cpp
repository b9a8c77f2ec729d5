#include "creature/AreaActor.h"

#include <cstring>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "script/Script.h"

namespace {

int32_t Clamp(int32_t n, int32_t nLow, int32_t nHigh)
{
    return n < nLow ? nLow : (n > nHigh ? nHigh : n);
}

// The entry's dialog and scripts, in entry order from 0x048, with the
// script level of each (-1 for the dialog).
constexpr uint32_t kOffEntryNames = 0x48;
constexpr int16_t kEntryLevels[CAreaActorState::kEntryNames] = {-1, 0, 6, 4, 5, 7, 2};

// Script slots: levels 0..2 have slots 0..2, levels 4..7 slots 3..6.
int ScriptSlot(int16_t nLevel)
{
    return nLevel <= 2 ? nLevel : nLevel - 1;
}

// An entry's script name without its leading blanks.
CResRef ScriptName(const uint8_t* p)
{
    char szName[9] = {};
    int n = 0;
    while (n < 8 && p[n] == ' ')
        n++;
    memcpy(szName, p + n, size_t(8 - n));
    CResRef resRef;
    resRef = szName;
    return resRef;
}

// The creature's own dialog (n 0) or script of entry field n.
CResRef OwnName(const CGameSprite& sprite, int n)
{
    return n == 0 ? sprite.GetDialog() : sprite.GetScriptResRef(ScriptSlot(kEntryLevels[n]));
}

}  // namespace

CAreaActorRecord* CGameSprite::BuildAreaActorEntry(CGameArea* pArea, std::vector<uint8_t>& record)
{
    const CAreaActorState& state = *m_pAreaActor;
    auto* pEntry = new CAreaActorRecord;
    uint8_t* p = pEntry->m_bytes;
    uint8_t name[8];
    m_resRef.GetResRef(name);
    p[0x2E] = name[0] == '*' ? m_chResRefFirst : name[0];
    name[0] = '*';
    memcpy(p + 0x80, name, 8);
    // A creature that wandered off the area is put back within 100 pixels
    // of its edge, and stays there.
    CPoint pt = GetPosition();
    if (pArea != nullptr) {
        pt.x = Clamp(pt.x, -100, pArea->GetWidth() + 100);
        pt.y = Clamp(pt.y, -100, pArea->GetHeight() + 100);
        SetPosition(pt);
    }
    WriteLE16(p + 0x20, uint16_t(pt.x));
    WriteLE16(p + 0x22, uint16_t(pt.y));
    WriteLE16(p + 0x24, uint16_t(m_ptDestination.x));
    WriteLE16(p + 0x26, uint16_t(m_ptDestination.y));
    WriteLE16(p + 0x2C, m_bSpawned);
    WriteLE32(p + 0x38, m_nExpiryTime == kNeverExpires ? uint32_t(-1) : uint32_t(m_nExpiryTime / 15));
    WriteLE16(p + 0x3C, m_nMoveRestriction);
    WriteLE16(p + 0x3E, m_nMoveToObjectRestriction);
    WriteLE32(p + 0x40, ScheduleToArea(m_dwSchedule));
    WriteLE32(p + 0x28, state.m_dwEntryFlags);
    WriteLE32(p + 0x30, state.m_dwEntryAnimation);
    for (int n = 0; n < CAreaActorState::kEntryNames; n++) {
        uint8_t* pName = p + kOffEntryNames + 8 * n;
        const CResRef live = OwnName(*this, n);
        if (state.m_bEntryApplied != 0 && live == state.m_appliedNames[n])
            memcpy(pName, state.m_entryNames[n], 8);
        else
            live.GetResRef(pName);
    }
    WriteLE32(p + 0x44, m_nTimesTalkedTo);
    CString strName;
    m_typeAI.GetName(strName);
    memcpy(p, static_cast<const char*>(strName), size_t(strName.GetLength() < 32 ? strName.GetLength() : 32));
    // Bit 0x80000000 of the flags never goes into an area.
    m_baseStats.m_flags &= ~kFlagNoSaving;
    WriteLE16(p + 0x34, MarshalInto(record, true));
    WriteLE32(p + 0x8C, uint32_t(record.size()));
    return pEntry;
}

void CGameSprite::ApplyAreaActorEntry(const CAreaActorRecord& entry)
{
    CAreaActorState& state = *m_pAreaActor;
    const uint8_t* p = entry.m_bytes;
    // Destination, spawned flag, expiry, restrictions, schedule and facing
    // came with the constructor (the area loader passes them).
    SetPosition(CPoint{int16_t(ReadLE16(p + 0x20)), int16_t(ReadLE16(p + 0x22))});
    m_nTimesTalkedTo = ReadLE32(p + 0x44);
    CResRef dialog;
    dialog.SetResRef(p + 0x48);
    if (!dialog.IsEmpty())
        SetDialog(dialog);
    for (int n = 1; n < CAreaActorState::kEntryNames; n++) {
        const CResRef script = ScriptName(p + kOffEntryNames + 8 * n);
        if (!script.IsEmpty())
            SetScript(kEntryLevels[n], new CScript(script));
    }
    m_resSpecificScript = ScriptName(p + 0x78);
    // An embedded record's name carries "*" first; its first character
    // stands in 0x02E.
    m_resRef.CopyResRef(p + 0x80);
    if (p[0x80] == '*') {
        uint8_t name[8];
        memcpy(name, p + 0x80, 8);
        name[0] = p[0x2E];
        m_resRef.CopyResRef(name);
    }
    if (ReadLE32(p + 0x28) & CAreaActorRecord::kFlagScriptName) {
        char szName[33] = {};
        memcpy(szName, p, 32);
        m_strScriptName = szName;
        m_typeAI.SetName(m_strScriptName);
        m_typeAIBase.SetName(m_strScriptName);
        m_typeAIOriginal.SetName(m_strScriptName);
    }
    m_chResRefFirst = p[0x2E];
    // What goes back into the file unless the creature changes it.
    state.m_dwEntryFlags = ReadLE32(p + 0x28);
    state.m_dwEntryAnimation = ReadLE32(p + 0x30);
    memcpy(state.m_entryNames, p + kOffEntryNames, sizeof state.m_entryNames);
    for (int n = 0; n < CAreaActorState::kEntryNames; n++)
        state.m_appliedNames[n] = OwnName(*this, n);
    state.m_bEntryApplied = 1;
}

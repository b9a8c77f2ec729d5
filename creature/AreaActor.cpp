#include "creature/AreaActor.h"

#include <cstring>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "game/VisGame.h"
#include "script/Script.h"

namespace {

constexpr uint32_t kOffName = 0x000;
constexpr uint32_t kOffX = 0x020;
constexpr uint32_t kOffY = 0x022;
constexpr uint32_t kOffDestX = 0x024;
constexpr uint32_t kOffDestY = 0x026;
constexpr uint32_t kOffFlags = 0x028;
constexpr uint32_t kOffSpawned = 0x02C;
constexpr uint32_t kOffFirstChar = 0x02E;
constexpr uint32_t kOffFacing = 0x034;
constexpr uint32_t kOffExpiry = 0x038;
constexpr uint32_t kOffMoveRestriction = 0x03C;
constexpr uint32_t kOffMoveToObjectRestriction = 0x03E;
constexpr uint32_t kOffSchedule = 0x040;
constexpr uint32_t kOffTalkCount = 0x044;
constexpr uint32_t kOffDialog = 0x048;
constexpr uint32_t kOffSpecificScript = 0x078;
constexpr uint32_t kOffResRef = 0x080;
constexpr uint32_t kOffRecordSize = 0x08C;
constexpr uint32_t kNameSize = 32;
// The script slot of level 2, the specific script.
constexpr int kSpecificSlot = 2;
// How far outside its area a creature may stand in the file.
constexpr int32_t kEdgeMargin = 100;

// The leading blanks of an entry's 8-character script name.
int ScriptNameBlanks(const uint8_t* p)
{
    int n = 0;
    while (n < 8 && p[n] == ' ')
        n++;
    return n;
}

// An entry's 8-character script name without its n leading blanks.
CResRef ScriptName(const uint8_t* p, int n)
{
    uint8_t name[8] = {};
    memcpy(name, p + n, size_t(8 - n));
    CResRef resRef;
    resRef.SetResRef(name);
    return resRef;
}

// Keeps n within [-margin, nSize + margin]; true when it had to move.
bool ClampToEdge(int32_t& n, int32_t nSize)
{
    const int32_t nLow = -kEdgeMargin;
    const int32_t nHigh = nSize + kEdgeMargin;
    if (n < nLow) {
        n = nLow;
        return true;
    }
    if (n > nHigh) {
        n = nHigh;
        return true;
    }
    return false;
}

}  // namespace

CAreaActorRecord* CGameSprite::BuildAreaActorEntry(std::vector<uint8_t>& record)
{
    // A creature in no area (one travelling between areas) is measured
    // against the area being worked on, and stands at (0, 0) from now on.
    const bool bNoArea = GetArea() == nullptr;
    if (bNoArea) {
        CVisGame* pGame = Game();
        SetArea(pGame != nullptr ? pGame->GetCurrentArea() : nullptr);
        SetPosition(CPoint(0, 0));
    }
    // Bit 0x80000000 of the flags never goes into an area.
    m_baseStats.m_flags &= ~kFlagNoSaving;

    auto* pEntry = new CAreaActorRecord;
    uint8_t* p = pEntry->m_bytes;
    uint8_t name[8];
    m_resRef.GetResRef(name);
    p[kOffFirstChar] = name[0] == '*' ? m_chResRefFirst : name[0];
    name[0] = '*';
    memcpy(p + kOffResRef, name, 8);

    CPoint pt = GetPosition();
    if (CGameArea* pArea = GetArea()) {
        const bool bClampedX = ClampToEdge(pt.x, pArea->GetWidth());
        const bool bClampedY = ClampToEdge(pt.y, pArea->GetHeight());
        if (bClampedX || bClampedY) {
            SetPosition(pt);
            m_dArcSteps = 0.0;
            m_dArcStepsDone = 1.0;
        }
    }
    WriteLE16(p + kOffX, uint16_t(pt.x));
    WriteLE16(p + kOffY, uint16_t(pt.y));
    WriteLE16(p + kOffDestX, uint16_t(m_ptDestination.x));
    WriteLE16(p + kOffDestY, uint16_t(m_ptDestination.y));
    WriteLE16(p + kOffSpawned, m_bSpawned);
    WriteLE32(p + kOffExpiry, m_nExpiryTime == kNeverExpires ? uint32_t(-1) : uint32_t(m_nExpiryTime / 15));
    WriteLE16(p + kOffMoveRestriction, m_nMoveRestriction);
    WriteLE16(p + kOffMoveToObjectRestriction, m_nMoveToObjectRestriction);
    WriteLE32(p + kOffSchedule, ScheduleToArea(m_dwSchedule));

    WriteLE16(p + kOffFacing, MarshalInto(record, true));
    WriteLE32(p + kOffRecordSize, uint32_t(record.size()));

    if (GetScript(kSpecificSlot) != nullptr)
        m_resSpecificScript.GetResRef(p + kOffSpecificScript);
    WriteLE32(p + kOffTalkCount, m_nTimesTalkedTo);
    CString strName;
    m_typeAI.GetName(strName);
    const int nLength = strName.GetLength();
    memcpy(p + kOffName, static_cast<const char*>(strName), size_t(nLength < int(kNameSize) ? nLength : kNameSize));

    if (bNoArea)
        SetArea(nullptr);
    return pEntry;
}

void CGameSprite::ApplyAreaActorEntry(const CAreaActorRecord& entry)
{
    const uint8_t* p = entry.m_bytes;
    m_nTimesTalkedTo = ReadLE32(p + kOffTalkCount);
    // Most of an entry's name fields are empty: a name starting with a zero
    // byte (after its blanks, for a script) is no name, and is passed over
    // without being made.
    if (p[kOffDialog] != 0) {
        CResRef dialog;
        dialog.SetResRef(p + kOffDialog);
        SetDialog(dialog);
    }

    // The six script fields in entry order (override, general, class,
    // race, default, specific), each with its level; SetScript keeps the
    // names.
    constexpr int16_t levels[] = {0, 6, 4, 5, 7, 2};
    for (int n = 0; n < 6; n++) {
        const uint8_t* pField = p + kOffDialog + 8 * (n + 1);
        const int nBlanks = ScriptNameBlanks(pField);
        if (nBlanks == 8 || pField[nBlanks] == 0)
            continue;
        SetScript(levels[n], new CScript(ScriptName(pField, nBlanks)));
    }

    if ((ReadLE32(p + kOffFlags) & CAreaActorRecord::kFlagScriptName) != 0) {
        char szName[kNameSize + 1] = {};
        memcpy(szName, p + kOffName, kNameSize);
        m_strScriptName = szName;
        m_typeAI.SetName(m_strScriptName);
        m_typeAIBase.SetName(m_strScriptName);
        m_typeAIOriginal.SetName(m_strScriptName);
    }
    m_chResRefFirst = p[kOffFirstChar];
}

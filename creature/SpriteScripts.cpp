// The small conversions between a creature's record and its live state:
// script objects from the record's names, the display name, the sound-set
// lines needed at once, the voice channel and the announcement payload.

#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "area/GameArea.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/TlkTable.h"

namespace {

constexpr int16_t kLevelOverride = 0;
constexpr int16_t kLevelArea = 1;
constexpr int16_t kLevelSpecific = 2;
constexpr int16_t kLevelClass = 4;
constexpr int16_t kLevelDefault = 7;
constexpr uint8_t kCopyKind = 255;
// Sound-set slots whose lines the creature needs at once; the others are
// fetched when spoken.
constexpr uint8_t kKeptSlots[] = {18, 26, 27, 28, 29, 30, 31};


// A record's 8-byte name field as text; the default script's is cut at 8
// characters with its trailing blanks removed, so a field of blanks names
// nothing.
CString ScriptField(const char* pField, bool bTrimBlanks)
{
    char sz[9] = {};
    memcpy(sz, pField, 8);
    size_t n = strlen(sz);
    while (bTrimBlanks && n > 0 && sz[n - 1] == ' ')
        sz[--n] = '\0';
    return CString(sz);
}

}  // namespace

void CGameSprite::LoadScripts()
{
    const struct {
        int16_t nLevel;
        const char* pField;
    } levels[] = {{kLevelOverride, m_baseStats.m_scriptOverride}, {4, m_baseStats.m_scriptClass},
                  {5, m_baseStats.m_scriptRace},                  {6, m_baseStats.m_scriptGeneral},
                  {kLevelDefault, m_baseStats.m_scriptDefault}};
    const CVisGame* pGame = Game();
    const int nSavedForm = pGame != nullptr && pGame->IsLoadingGame() ? 1 : 0;
    for (const auto& level : levels) {
        if (level.nLevel == kLevelClass) {
            InstallScript(kLevelArea, nullptr);
            InstallScript(kLevelSpecific, nullptr);
        }
        const CString strName = ScriptField(level.pField, level.nLevel == kLevelDefault);
        if (strName.GetLength() == 0)
            continue;
        CResRef resRef;
        resRef = strName;
        auto pScript = std::make_unique<CScript>();
        pScript->Read(resRef, level.nLevel == kLevelClass ? nSavedForm : 0);
        if (!pScript->IsEmpty())
            InstallScript(level.nLevel, pScript.release());
    }
}

void CGameSprite::FetchName()
{
    m_sName = CString();
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(m_sName, m_baseStats.m_nameStrref);
}

void CGameSprite::LoadSoundSetFromStats()
{
    m_nSoundSetLoads++;
    if (g_pOstrelMesoth == nullptr)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    // Fetch empties the entry's text and sound before it fills them.
    for (uint8_t nSlot : kKeptSlots)
        tlk.Fetch(m_baseStats.m_speech[nSlot], m_soundSet.Writable(nSlot));
}

uint8_t CGameSprite::GetVoiceChannel() const
{
    constexpr uint8_t kFirstPartyChannel = 7;
    constexpr uint8_t kOthersChannel = 13;
    CVisGame* pGame = Game();
    const int16_t nSlot = pGame != nullptr ? pGame->GetPartySlot(GetId()) : -1;
    return nSlot >= 0 ? uint8_t(kFirstPartyChannel + nSlot) : kOthersChannel;
}

void CGameSprite::BuildObjectAddPayload(uint8_t*& pPayload, uint32_t& nSize)
{
    const CString strName = m_resRef.GetResRefStr();
    const bool bStarred = strName.GetLength() > 0 && static_cast<const char*>(strName)[0] == '*';
    const bool bCopy = m_bIsCopy != 0 && bStarred;
    const CString strArea = GetArea() != nullptr ? GetArea()->GetResRef().GetResRefStr() : CString();
    const uint32_t nSource = bCopy ? 8 : uint32_t(strName.GetLength());
    const uint32_t nArea = uint32_t(strArea.GetLength());
    nSize = 1 + nSource + 1 + nArea + 8 + 1;
    pPayload = new uint8_t[nSize];
    uint8_t* p = pPayload;
    if (bCopy) {
        // The source when its id still resolves, else the copy itself.
        CGameObject* pSource = nullptr;
        if (CObjectTable::GetObject(m_idCopySource, pSource) != 0 || pSource == nullptr)
            pSource = this;
        *p++ = kCopyKind;
        WriteLE32(p, uint32_t(pSource->GetRemoteObjectId()));
        WriteLE32(p + 4, uint32_t(pSource->GetControllingPlayer()));
        p += 8;
    } else {
        *p++ = uint8_t(nSource);
        memcpy(p, static_cast<const char*>(strName), nSource);
        if (bStarred)
            *p = m_chResRefFirst;
        p += nSource;
    }
    *p++ = uint8_t(nArea);
    memcpy(p, static_cast<const char*>(strArea), nArea);
    p += nArea;
    WriteLE32(p, uint32_t(GetPosition().x));
    WriteLE32(p + 4, uint32_t(GetPosition().y));
    p[8] = m_typeAIOriginal.GetEnemyAlly();
}

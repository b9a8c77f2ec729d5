// Character files carry one character out of a game and into another, with
// its biography beside it. Little-endian:
//
//   offset size meaning
//     0x00    8 signature "CHR V2.0" or "CHR V2.1"
//     0x08   32 display name, zero padded (not terminated when it fills 32)
//     0x28    4 offset of the creature record (100)
//     0x2C    4 size of the creature record
//     0x30   52 quick buttons: 4 weapon slots, 4 abilities, 3 spell resrefs,
//               3 item slots, 3 abilities (CGameSprite::WriteQuickButtons)
//     0x64    - the creature record "CRE V1.0"
//
// The version code is major x 16 + minor from the signature's digits. The
// biography file ("bio") holds the text alone, without a terminator.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "foundation/SafeName.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "resource/TlkTable.h"

namespace {

constexpr char kCharacterFolder[] = "home:/characters";
constexpr uint32_t kCharacterHeaderSize = 100;
constexpr uint32_t kName = 0x08;
constexpr uint32_t kNameSize = 32;
constexpr uint32_t kRecordOffset = 0x28;
constexpr uint32_t kRecordSize = 0x2C;
constexpr uint32_t kQuickButtons = 0x30;
// Beyond this experience a character needs the expansion's rules.
constexpr uint32_t kMainCampaignXP = 2950000;
constexpr uint32_t kUserBiographyBase = 62016;
constexpr uint32_t kThirdCampaignBiography = 15882;

uint32_t ExportExperience(const CGameSprite& sprite)
{
    const CObjectSpecifier& type = sprite.GetStoredAIType();
    uint8_t nFirst, nSecond;
    type.SplitMultiClass(sprite.GetFlags(), nFirst, nSecond);
    if (nFirst == nSecond)
        return sprite.GetBaseXP();
    return sprite.GetActiveStats().GetClassXP(type.GetClass(), nSecond, nFirst, nSecond) + sprite.GetBaseXP();
}

CString DisplayName(const CGameSprite& sprite)
{
    if (sprite.GetOwnNameStrRef() == uint32_t(-1))
        return sprite.GetOwnName();
    CString strName;
    g_pOstrelMesoth->FetchString(strName, sprite.GetOwnNameStrRef());
    return strName;
}

bool IsSafeCharacterName(const CString& strName)
{
    const char* pszWhy = FindUnsafeNamePart(strName);
    if (pszWhy == nullptr)
        return true;
    SDL_Log("Character name \"%.64s\" refused: %s", static_cast<const char*>(strName), pszWhy);
    return false;
}

}  // namespace

bool CVisGame::ExportCharacter(int32_t nId, const CString& strName)
{
    CGameSprite* pSprite = ResolveSprite(nId);
    if (pSprite == nullptr || g_pOstrelMesoth == nullptr || !IsSafeCharacterName(strName))
        return false;
    uint8_t* pRecordBytes = nullptr;
    uint32_t nRecordSize = 0;
    uint16_t nFacing = 0;
    pSprite->Marshal(pRecordBytes, nRecordSize, nFacing, false);
    std::vector<uint8_t> record(pRecordBytes, pRecordBytes + nRecordSize);
    delete[] pRecordBytes;
    std::vector<uint8_t> file(kCharacterHeaderSize + record.size());
    uint8_t* p = file.data();
    bool bMainCampaign = m_bExpansionCampaign == 0 && ExportExperience(*pSprite) <= kMainCampaignXP;
    memcpy(p, bMainCampaign ? "CHR V2.0" : "CHR V2.1", 8);
    CString strDisplay = DisplayName(*pSprite);
    memcpy(p + kName, static_cast<const char*>(strDisplay),
           size_t(strDisplay.GetLength() < int(kNameSize) ? strDisplay.GetLength() : int(kNameSize)));
    WriteLE32(p + kRecordOffset, kCharacterHeaderSize);
    WriteLE32(p + kRecordSize, uint32_t(record.size()));
    pSprite->WriteQuickButtons(p + kQuickButtons);
    if (!record.empty())
        memcpy(p + kCharacterHeaderSize, record.data(), record.size());
    // The file is replaced whole: a failed write keeps the character
    // exported before under that name.
    if (!WriteResourceFile(kCharacterFolder, strName, RES_TYPE_CHR, p, uint32_t(file.size())))
        return false;
    CString strBiography;
    g_pOstrelMesoth->FetchString(strBiography, pSprite->GetBiography());
    if (strBiography.IsEmpty())
        return DeleteResourceFile(kCharacterFolder, strName, RES_TYPE_BIO);
    return WriteResourceFile(kCharacterFolder, strName, RES_TYPE_BIO, static_cast<const char*>(strBiography),
                             uint32_t(strBiography.GetLength()));
}

int32_t CVisGame::ImportCharacter(const CString& strName, uint8_t& nVersion, int32_t nSlot)
{
    nVersion = 0;
    CResRef resRef;
    resRef = strName;
    CResHelper<RES_TYPE_CHR> res;
    res.SetResRef(resRef);
    if (res.Demand() == nullptr) {
        SDL_Log("Character %s: no character file", static_cast<const char*>(strName));
        return -1;
    }
    const uint8_t* p = res.m_pRes->GetData();
    uint32_t nSize = res.m_pRes->GetSize();
    if (nSize < kCharacterHeaderSize || memcmp(p, "CHR V", 5) != 0) {
        SDL_Log("Character %s: not a character file", static_cast<const char*>(strName));
        return -1;
    }
    uint32_t nOffset = ReadLE32(p + kRecordOffset);
    uint32_t nRecord = ReadLE32(p + kRecordSize);
    if (nOffset > nSize || nRecord > nSize - nOffset) {
        SDL_Log("Character %s: the creature record lies outside the file", static_cast<const char*>(strName));
        return -1;
    }
    auto* pSprite = new CGameSprite(p + nOffset, nRecord, strName);
    if (!pSprite->IsBuilt()) {
        delete pSprite;
        return -1;
    }
    nVersion = uint8_t(p[5] * 16 + p[7] - '0');
    pSprite->SetResRef(resRef);
    char szName[kNameSize + 1] = {};
    memcpy(szName, p + kName, kNameSize);
    pSprite->SetOwnName(szName);
    pSprite->ReadQuickButtons(p + kQuickButtons);
    ImportBiography(*pSprite, resRef, nSlot);
    ImportPortrait(*pSprite);
    return pSprite->GetId();
}

void CVisGame::ImportBiography(CGameSprite& sprite, const CResRef& resRef, int32_t nSlot)
{
    if (IsDuskMeresCampaign()) {
        sprite.SetBiography(kThirdCampaignBiography);
        return;
    }
    CResHelper<RES_TYPE_BIO> bio;
    bio.SetResRef(resRef);
    if (bio.Demand() == nullptr || g_pOstrelMesoth == nullptr)
        return;
    CString strText(reinterpret_cast<const char*>(bio.m_pRes->GetData()), int(bio.m_pRes->GetSize()));
    g_pOstrelMesoth->GetTlkTable().SetOverrideString(kUserBiographyBase + uint32_t(nSlot), strText);
    sprite.SetBiography(kUserBiographyBase + uint32_t(nSlot));
}

void CVisGame::ImportPortrait(CGameSprite& sprite)
{
    CString strPortrait = sprite.GetPortraitLarge().GetResRefStr();
    int nLast = strPortrait.GetLength() - 1;
    if (nLast < 0 || (strPortrait.GetAt(nLast) != 'L' && strPortrait.GetAt(nLast) != 'l'))
        return;
    strPortrait.SetAt(nLast, 'M');
    CResRef medium;
    medium = strPortrait;
    if (ResourceExists(medium, RES_TYPE_BMP))
        sprite.SetPortraitLarge(medium);
}

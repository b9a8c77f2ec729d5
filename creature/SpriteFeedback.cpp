// Feedback lines: what the message window tells the player about a
// creature. A kind picks talk-table texts from one table, is gated by a bit
// of the effect-text level, and is either spoken here at once or posted as a
// display message so that every player of a session reads it. Lines asked
// for while a dialog holds the message window are kept and replayed after.
#include <algorithm>
#include <cstdio>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/chargen/ScreenCharGen.h"
#include "screens/record/ScreenRecord.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr uint32_t kTextColor = 0xBED7D7;
constexpr uint32_t kRewardColor = 0xC8FFC8;
constexpr uint32_t kGateRolls = 0x1, kGateCombat = 0x2, kGateCasting = 0x4, kGateEvents = 0x10, kGateNone = 0;
constexpr int32_t kButtonBarCountdown = 90;
constexpr int32_t kStatBackstab = 56;

// How a row's line leaves: spoken here, posted as a strref, or built by the
// kind's own code below.
enum class Form : uint8_t { Speech, Strref, Built };

// One row of the two stages: stage 1 only runs for party members and the
// game's second creature list. A sound-set entry of -1 is none.
struct Row {
    uint8_t nStage;
    uint16_t nKind;
    uint32_t nGate;
    Form form;
    int32_t nText;
    int16_t nSoundSet;
    const char* pszSound;  // played at the creature, ungated; null none
};

constexpr Row kRows[] = {
    {1, 13, kGateEvents, Form::Speech, 17120, -1, nullptr},
    {1, 17, kGateEvents, Form::Speech, 19944, 42, nullptr},
    {1, 23, kGateEvents, Form::Speech, 4188, -1, "ACT_07"},
    {1, 52, kGateEvents, Form::Speech, 50699, -1, nullptr},
    {1, 53, kGateEvents, Form::Speech, 50700, -1, nullptr},
    {1, 54, kGateEvents, Form::Speech, 50702, -1, nullptr},
    {1, 55, kGateEvents, Form::Speech, 50703, -1, nullptr},
    {1, 57, kGateEvents, Form::Speech, 50705, -1, nullptr},
    {1, 58, kGateEvents, Form::Speech, 50706, -1, nullptr},
    {1, 60, kGateEvents, Form::Speech, 31891, -1, nullptr},
    {1, 61, kGateEvents, Form::Speech, 56378, -1, nullptr},
    {1, 62, kGateEvents, Form::Speech, 3799, 44, nullptr},
    {1, 66, kGateNone, Form::Strref, 46529, -1, nullptr},
    {1, 67, kGateNone, Form::Built, 61393, -1, nullptr},
    {1, 68, kGateNone, Form::Strref, 61410, -1, nullptr},
    {1, 77, kGateEvents, Form::Speech, 72712, -1, nullptr},

    {2, 1, kGateCombat, Form::Built, -1, -1, nullptr},
    {2, 2, kGateCombat, Form::Strref, 16462, 37, nullptr},
    {2, 3, kGateCombat, Form::Strref, 16463, 38, nullptr},
    {2, 4, kGateRolls, Form::Built, -1, -1, nullptr},
    {2, 5, kGateCasting, Form::Built, 16464, -1, nullptr},
    {2, 70, kGateCasting, Form::Built, 64333, -1, nullptr},
    {2, 6, kGateCasting, Form::Built, 16465, -1, nullptr},
    {2, 71, kGateCasting, Form::Built, 64334, -1, nullptr},
    {2, 7, kGateCasting, Form::Built, -1, -1, nullptr},
    {2, 8, kGateEvents, Form::Speech, 16517, -1, nullptr},
    {2, 9, kGateEvents, Form::Speech, 16518, -1, nullptr},
    {2, 10, kGateEvents, Form::Speech, 16520, -1, "ACT_09"},
    {2, 11, kGateEvents, Form::Speech, 16519, -1, "ACT_09"},
    {2, 12, kGateEvents, Form::Strref, 16304, -1, nullptr},
    {2, 14, kGateEvents, Form::Built, 19503, -1, nullptr},
    {2, 15, kGateEvents, Form::Built, 19504, -1, nullptr},
    {2, 16, kGateNone, Form::Built, -1, -1, nullptr},
    {2, 18, kGateEvents, Form::Strref, 20568, -1, nullptr},
    {2, 19, kGateEvents, Form::Strref, 20569, -1, nullptr},
    {2, 20, kGateEvents, Form::Strref, 20570, -1, nullptr},
    {2, 21, kGateNone, Form::Built, 17119, -1, nullptr},
    {2, 22, kGateNone, Form::Strref, 9744, -1, nullptr},
    {2, 24, kGateEvents, Form::Speech, 9915, -1, nullptr},
    {2, 25, kGateEvents, Form::Speech, 9913, -1, nullptr},
    {2, 26, kGateEvents, Form::Speech, 9916, -1, nullptr},
    {2, 27, kGateEvents, Form::Speech, 9914, -1, nullptr},
    {2, 28, kGateCombat, Form::Strref, 10013, -1, nullptr},
    {2, 30, kGateEvents, Form::Speech, 10067, -1, nullptr},
    {2, 31, kGateEvents, Form::Speech, 10068, -1, nullptr},
    {2, 32, kGateEvents, Form::Speech, 10069, -1, nullptr},
    {2, 33, kGateEvents, Form::Speech, 55369, -1, nullptr},
    {2, 34, kGateEvents, Form::Speech, 10071, -1, nullptr},
    {2, 35, kGateEvents, Form::Speech, 10072, 41, nullptr},
    {2, 36, kGateNone, Form::Built, -1, -1, nullptr},
    {2, 37, kGateCombat, Form::Strref, 11025, 39, nullptr},
    {2, 38, kGateNone, Form::Strref, 20679, -1, nullptr},
    {2, 39, kGateEvents, Form::Speech, 1608, -1, nullptr},
    {2, 40, kGateCombat, Form::Strref, 20696, -1, nullptr},
    {2, 41, kGateEvents, Form::Speech, 23797, -1, nullptr},
    {2, 48, kGateEvents, Form::Speech, 10959, 40, nullptr},
    {2, 49, kGateEvents, Form::Built, 23169, -1, nullptr},
    {2, 50, kGateEvents, Form::Built, 46858, -1, nullptr},
    {2, 51, kGateNone, Form::Built, -1, -1, nullptr},
    {2, 56, kGateEvents, Form::Speech, 50704, -1, nullptr},
    {2, 63, kGateNone, Form::Strref, 467, 43, nullptr},
    {2, 64, kGateCombat, Form::Strref, 3042, -1, nullptr},
    {2, 65, kGateEvents, Form::Strref, 5701, -1, nullptr},
    {2, 69, kGateNone, Form::Strref, 64298, -1, nullptr},
    {2, 72, kGateNone, Form::Strref, 66552, -1, nullptr},
    {2, 73, kGateNone, Form::Strref, 67233, -1, nullptr},
    {2, 74, kGateEvents, Form::Speech, 67591, -1, nullptr},
    {2, 75, kGateNone, Form::Strref, 70306, 43, nullptr},
    {2, 76, kGateNone, Form::Strref, 71012, -1, nullptr},
    {2, 78, kGateNone, Form::Strref, 72761, -1, nullptr},
    {2, 80, kGateNone, Form::Strref, 74037, -1, nullptr},
    {2, 79, kGateNone, Form::Built, -1, -1, nullptr},
    {2, 52260, kGateEvents, Form::Built, 52260, -1, nullptr},
};

const Row* FindRow(uint8_t nStage, uint16_t nKind)
{
    for (const Row& row : kRows)
        if (row.nStage == nStage && row.nKind == nKind)
            return &row;
    return nullptr;
}

// Backstab lines by multiplier 2..9.
constexpr int32_t kBackstabTexts[] = {16471, 16472, 16473, 16474, 16475, 74094, 74095, 74096};

constexpr int32_t kRollOffHand = 8715, kRollMainHand = 14643, kRollHit = 16460, kRollMiss = 16461;
constexpr int32_t kSpellNoEffect = 16469, kSpellNoEffectOther = 16470;
constexpr int32_t kLevelAbove = 73544, kLevelBelow = 73545;
constexpr int32_t kLine51One = 74090, kLine51Other = 20969;

CResRef SoundRef(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

CString Number(const char* pszFormat, int32_t a, int32_t b = 0, int32_t c = 0)
{
    char sz[64];
    std::snprintf(sz, sizeof(sz), pszFormat, a, b, c);
    return CString(sz);
}

}  // namespace

void CGameSprite::FeedBack(uint16_t nKind, int32_t nValue, int32_t n1, int32_t n2, uint32_t nStrref, int32_t n3,
                           const CString& strText)
{
    m_nLastFeedBackKind = nKind;
    m_nLastFeedBackValue = nValue;
    CVisGame* pGame = Game();
    if (pGame == nullptr || g_pOstrelMesoth == nullptr)
        return;
    const int32_t d = int32_t(nStrref);
    const int32_t nMode = pGame->GetGameMode().GetMode();
    if ((nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused) && nKind != 36 && nKind != 48 &&
        nKind != 50) {
        CFeedbackRecord record;
        record.m_nKind = nKind;
        record.m_nA = nValue, record.m_nB = n1, record.m_nC = n2, record.m_nD = d, record.m_nE = n3;
        record.m_strText = strText;
        m_lstDeferredFeedback.push_back(record);
    }
    const uint32_t nGate = pGame->GetOptions().m_nEffectTextLevel;
    if (pGame->GetPartySlot(GetId()) != -1 || pGame->IsInCreatureList2(GetId()))
        FeedbackPartyLines(nKind, nValue, d, nGate);
    FeedbackLines(nKind, nValue, n1, n2, d, n3, strText, nGate);
}

void CGameSprite::ReplayDeferredFeedback()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || m_lstDeferredFeedback.empty())
        return;
    const int32_t nMode = pGame->GetGameMode().GetMode();
    if (nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused)
        return;
    // A replayed line cannot be kept again (the mode is neither), so the
    // list may be taken whole.
    std::vector<CFeedbackRecord> backlog;
    backlog.swap(m_lstDeferredFeedback);
    for (const CFeedbackRecord& r : backlog)
        FeedBack(r.m_nKind, r.m_nA, r.m_nB, r.m_nC, uint32_t(r.m_nD), r.m_nE, r.m_strText);
}

bool CGameSprite::CanLeaveSelectedWeapon()
{
    const uint8_t nSlot = m_equipment.m_selectedWeapon;
    CItem* pItem = nSlot < CGameSpriteEquipment::kSlots ? m_equipment.m_items[nSlot] : nullptr;
    if (pItem == nullptr || (pItem->GetFlags() & CItem::kCursed) == 0)
        return true;
    pItem->SetIdentified();
    return false;
}

// ---- The forms ----

void CGameSprite::PostFeedbackStrref(int32_t nText, uint32_t rgbText)
{
    PostMessage(new CMessageDisplayText(GetNameStrRef(), nText, GetNameColor(), rgbText, -1, GetId(), GetId()));
}

void CGameSprite::PostFeedbackLine(const CString& strLine, uint32_t rgbText, bool bEveryMode)
{
    auto* pMessage = new CMessageDisplayTextStrings(GetName(), strLine, GetNameColor(), rgbText, -1, GetId(), GetId());
    pMessage->m_bEveryMode = bEveryMode ? 1 : 0;
    PostMessage(pMessage);
}

void CGameSprite::PostSoundSetEntry(uint8_t nEntry)
{
    PostMessage(new CMessagePlaySoundSetEntry(nEntry, 1, 0, GetId(), GetId()));
}

// The text of a strref for a built line; its sound plays at the creature.
static CString LinePart(CGameSprite& sprite, int32_t nText)
{
    CTlkString text;
    g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(nText), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound& voice = sprite.GetSound();
        voice.SetResRef(text.m_sound.m_resRef);
        voice.SetChannel(CGameSprite::kSpeechChannel, sprite.GetArea());
        voice.PlayAt(sprite.GetPosition().x, sprite.GetPosition().y, 0, false);
    }
    return text.m_szText;
}

bool CGameSprite::PassThrottle(int n, int32_t a)
{
    int32_t& nCountdown = n == 0 ? m_nFeedbackCooldown1 : m_nFeedbackCooldown2;
    if (a != 1 && (m_bFeedbackShown[n] != 0 || nCountdown > 0))
        return false;
    m_bFeedbackShown[n] = 1;
    nCountdown = kFeedbackThrottle;
    return true;
}

void CGameSprite::FeedbackPartyLines(uint16_t nKind, int32_t a, int32_t d, uint32_t nGate)
{
    (void)a;
    const Row* pRow = FindRow(1, nKind);
    if (pRow == nullptr)
        return;
    if (nKind == 23) {
        PlaySoundAtPosition(SoundRef(pRow->pszSound));
        m_nButtonBarCountdown = kButtonBarCountdown;
    }
    if (pRow->nSoundSet >= 0)
        PostSoundSetEntry(uint8_t(pRow->nSoundSet));
    if (pRow->nGate != kGateNone && (nGate & pRow->nGate) == 0)
        return;
    if (pRow->form == Form::Speech)
        DisplaySpeech(GetNameStrRef(), pRow->nText, GetNameColor(), kTextColor);
    else if (pRow->form == Form::Strref)
        PostFeedbackStrref(pRow->nText, kTextColor);
    else if (nKind == 67) {
        g_pOstrelMesoth->GetTlkTable().SetToken("TARGET", LinePart(*this, d));
        PostFeedbackLine(LinePart(*this, pRow->nText), kTextColor);
    }
}

void CGameSprite::FeedbackLines(uint16_t nKind, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                const CString& strText, uint32_t nGate)
{
    const Row* pRow = FindRow(2, nKind);
    if (pRow == nullptr)
        return;
    if (pRow->pszSound != nullptr)
        PlaySoundAtPosition(SoundRef(pRow->pszSound));
    if (pRow->nSoundSet >= 0)
        PostSoundSetEntry(uint8_t(pRow->nSoundSet));
    if (pRow->nGate != kGateNone && (nGate & pRow->nGate) == 0)
        return;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    switch (pRow->form) {
    case Form::Speech:
        DisplaySpeech(GetNameStrRef(), pRow->nText, GetNameColor(), kTextColor);
        break;
    case Form::Strref:
        PostFeedbackStrref(pRow->nText, kTextColor);
        break;
    case Form::Built:
        switch (nKind) {
        case 1: {
            const int32_t nMultiplier = GetActiveStats().GetStat(kStatBackstab);
            PostFeedbackStrref(nMultiplier >= 2 && nMultiplier <= 9 ? kBackstabTexts[nMultiplier - 2] : -1,
                               kTextColor);
            break;
        }
        case 4: {
            const CString strNumbers =
                a >= c ? Number("%d + %d = %d", c, a - c, a) : Number("%d - %d = %d", c, c - a, a);
            CString strLine = LinePart(*this, e != 0 ? kRollOffHand : kRollMainHand);
            strLine += strNumbers;
            strLine += " : ";
            strLine += LinePart(*this, b != 0 ? kRollHit : kRollMiss);
            PostFeedbackLine(strLine, kTextColor);
            break;
        }
        case 5:
        case 70: {
            CString strLine = a != 0 ? LinePart(*this, pRow->nText) : CString();
            strLine += " ";
            strLine += LinePart(*this, d);
            if (!strLine.IsEmpty() && !strText.IsEmpty()) {
                strLine += " : ";
                strLine += strText;
            }
            if (!strLine.IsEmpty())
                PostFeedbackLine(strLine, kTextColor);
            break;
        }
        case 6:
        case 71: {
            CString strLine = LinePart(*this, pRow->nText);
            strLine += " ";
            strLine += d >= -7 && d <= -2 ? GetNameOfRef(d) : LinePart(*this, d);
            PostFeedbackLine(strLine, kTextColor);
            break;
        }
        case 7: {
            CString strLine = LinePart(*this, d);
            strLine += LinePart(*this, a != 0 ? kSpellNoEffect : kSpellNoEffectOther);
            PostFeedbackLine(strLine, kTextColor);
            break;
        }
        case 14:
        case 15:
            if (PassThrottle(nKind == 14 ? 0 : 1, a))
                PostFeedbackStrref(pRow->nText, kTextColor);
            break;
        case 16:
            PostFeedbackStrref(d, kTextColor);
            break;
        case 21:
            PostFeedbackStrref(pRow->nText, kTextColor);
            if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
                if (CUIPanel* pPanel = pWorld->GetManager()->GetPanel(0))
                    if (auto* pButton = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(4))) {
                        pButton->SetSelected(true);
                        pButton->InvalidateRect(nullptr);
                    }
            break;
        case 36: {
            CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
            if (pActive != nullptr && pActive == static_cast<CEngine*>(g_pOstrelMesoth->GetCharGenScreen()))
                break;
            tlk.SetToken("SPECIALABILITYNAME", LinePart(*this, d));
            if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
                pWorld->DisplayTextWithColors(GetName(), LinePart(*this, a), GetNameColor(), kTextColor, -1, false);
            if (pActive == nullptr || pActive != static_cast<CEngine*>(g_pOstrelMesoth->GetRecordScreen()))
                CScreenBase::PlayGUISound("GAM_11");
            break;
        }
        case 49:
            DisplaySpeech(GetNameStrRef(), d == 0 || d == -1 ? pRow->nText : d, GetNameColor(), kTextColor);
            break;
        case 50:
            tlk.SetToken("EXPERIENCEAMOUNT", Number("%d", a));
            PostFeedbackLine(LinePart(*this, pRow->nText), kRewardColor, true);
            break;
        case 51:
            DisplaySpeech(GetNameStrRef(), a == 1 ? kLine51One : kLine51Other, GetNameColor(), kTextColor);
            break;
        case 67:
            break;
        case 79:
            tlk.SetToken("LEVELDIF", Number("%d", a > 0 ? a : -a));
            PostFeedbackLine(LinePart(*this, a > 0 ? kLevelAbove : kLevelBelow), kRewardColor);
            break;
        case 52260: {
            CString strLine = LinePart(*this, pRow->nText);
            strLine += " ";
            strLine += LinePart(*this, d);
            PostFeedbackLine(strLine, kTextColor);
            break;
        }
        default:
            break;
        }
        break;
    }
}

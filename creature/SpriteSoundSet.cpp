// The creature's sound set: 100 talk-table lines by slot, spoken by event
// kind (battle cries, acknowledgements, comments, the dying cry...), the
// counters that walk the runs of selection and order lines, a player's
// custom voice from the rule table CSOUND, the text of a line in the
// message window or over the creature, and the channels of the creature's
// own sound objects.
#include <algorithm>
#include <cstdint>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/FloatingText.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint32_t kNoStrref = 0xFFFFFFFF;

// Events with rules of their own.
constexpr uint8_t kEventGreeting = 1;
constexpr uint8_t kEventBattleCry = 10;
constexpr uint8_t kEventHurt = 11;
constexpr uint8_t kEventSelect = 20;
constexpr uint8_t kEventCommand = 22;
constexpr uint8_t kEventIdle = 35;

// Slots and runs.
constexpr int32_t kSlotDying = 19;
constexpr int32_t kSelectFirst = 26, kSelectRun = 6;
constexpr int32_t kCommandFirst = 32, kCommandRun = 7;
constexpr int32_t kRareFirst = 63, kRareRun = 2;
constexpr int16_t kCommandsBeforeRare = 9;

constexpr int32_t kBattleCryCooldown = 30;
constexpr int16_t kHurtCooldown = 90;
constexpr int64_t kIdleReach2 = 0x100000;  // squared distance from the view's centre
constexpr int32_t kMaxSpeakingTicks = 300;
constexpr int32_t kFloatTime = 20, kFloatSecondTime = 7;

constexpr uint8_t kPlayerCharacter = 2;
constexpr int kVoiceChannelOthers = 6;
constexpr int kVoiceChannel13 = 13;
constexpr uint32_t kTextLevelVoice = 32;  // "Effect Text Level" bit of spoken lines
constexpr uint32_t kTextColourPlayer = 0xD7C8A0;
constexpr uint32_t kTextColourOthers = 0xBED7D7;

// Channel and state rules.
constexpr int kChannelMovementParty = 18, kChannelMovementOthers = 19, kChannelArmour = 20, kChannelFall = 15;
constexpr uint32_t kStateStunned = 0x20, kStateFrozenDead = 0x40, kStateStoneDead = 0x80;

// How an event picks its slot and routes its sound.
enum class Pick : uint8_t { None, Slot, Random, Cached, Own };
enum class Route : uint8_t { Positional, Voice, Voice13 };
struct CEventRule {
    Pick pick = Pick::None;
    int32_t nFirst = 0;
    int32_t nCount = 0;
    Route route = Route::Positional;
    bool bFlat = false;
};

CEventRule RuleOf(uint8_t nEvent)
{
    const auto slot = [](int32_t n, Route r = Route::Positional) { return CEventRule{Pick::Slot, n, 1, r, false}; };
    const auto random = [](int32_t a, int32_t n, Route r = Route::Positional, bool bFlat = false) {
        return CEventRule{Pick::Random, a, n, r, bFlat};
    };
    if (nEvent >= 2 && nEvent <= 9)
        return slot(nEvent - 1);
    if (nEvent >= 15 && nEvent <= 19)
        return slot(nEvent + 6);
    if (nEvent >= 37 && nEvent <= 44)
        return slot(nEvent + 28);
    switch (nEvent) {
    case kEventGreeting: return CEventRule{Pick::Own, 0, 1, Route::Voice, true};
    case kEventBattleCry: return random(9, 5);
    case kEventHurt: return random(14, 4);
    case 12: return CEventRule{Pick::Cached, 18, 1, Route::Voice13, false};
    case CGameSprite::kEventDying: return slot(kSlotDying, Route::Voice13);
    case 14: return slot(20, Route::Voice13);
    case kEventSelect: return CEventRule{Pick::Own, kSelectFirst, kSelectRun, Route::Voice, true};
    case 21: return random(kSelectFirst, kSelectRun, Route::Voice, true);
    case kEventCommand: return CEventRule{Pick::Own, kCommandFirst, kCommandRun, Route::Voice, false};
    case 23: return random(kRareFirst, kRareRun, Route::Voice, true);
    case 24: return random(39, 5, Route::Positional, true);
    case 25: return random(44, 3);
    case 26: return random(47, 3);
    case 27: return random(50, 3);
    case 28: return slot(53);
    case 29: return slot(54);
    case 30: return random(55, 20);
    case 31: return random(55, 3);
    case 32: return random(58, 3);
    case 33: return slot(61);
    case 34: return slot(62);
    case kEventIdle: return random(69, 5, Route::Voice13);
    case 36: return random(kRareFirst, kRareRun);
    default: return CEventRule{};
    }
}

// The counters are signed 16-bit; a long game must not turn them into a
// negative slot.
int32_t Wrapped(int16_t nCounter, int32_t nRun)
{
    return int32_t(uint16_t(nCounter)) % nRun;
}

int32_t SpeakingTicks(uint32_t nMilliseconds)
{
    return int32_t(std::min<uint32_t>(nMilliseconds / 33 / 2, kMaxSpeakingTicks));
}

}  // namespace

struct CGameSprite::CVoiceLine {
    int32_t nSlot = -1;
    CTlkString text;           // text and sound name
    int nChannel = 0;          // where its sound plays
    CGameArea* pArea = nullptr;// null: not in an area, never placed
    bool bCustom = false;      // the custom voice gave the sound
};

// ---- The slots ----

bool CGameSprite::GetCustomVoiceSound(int32_t nSlot, CResRef& sound) const
{
    CVisGame* pGame = Game();
    if (m_voiceSet.IsEmpty() || pGame == nullptr)
        return false;
    CString strCell;
    const bool bOptional = pGame->GetRules().GetCreatureSoundSlot(strCell, uint8_t(nSlot));
    CString strVoice = m_voiceSet.GetResRefStr();
    strVoice.TrimLeft();
    strCell.TrimRight();
    const CString strName = strVoice + strCell;
    if (bOptional && !ResourceExists(static_cast<const char*>(strName), RES_TYPE_WAV))
        return false;
    sound = strName;
    return true;
}

int32_t CGameSprite::CountValidSounds(int32_t nStart, int32_t nCount) const
{
    if (nStart < 0 || nStart >= kSoundSetSlots || nCount <= 0)
        return 0;
    CVisGame* pGame = Game();
    const bool bCustom = !m_voiceSet.IsEmpty() && pGame != nullptr;
    int32_t n = 0;
    for (int32_t nSlot = nStart; n < nCount && nSlot < kSoundSetSlots; nSlot++, n++) {
        const uint32_t nStrref = m_baseStats.m_speech[nSlot];
        if (nStrref == kNoStrref || (!bCustom && nStrref == 0))
            break;
        if (bCustom) {
            CString strCell;
            const bool bOptional = pGame->GetRules().GetCreatureSoundSlot(strCell, uint8_t(nSlot));
            strCell.TrimLeft();
            strCell.TrimRight();
            if (!bOptional && strCell == "*")
                break;
        }
    }
    return n;
}

bool CGameSprite::FetchVoiceLine(int32_t nSlot, CVoiceLine& line, bool bCached) const
{
    line = CVoiceLine();
    if (nSlot < 0 || nSlot >= kSoundSetSlots || g_pOstrelMesoth == nullptr)
        return false;
    line.nSlot = nSlot;
    if (bCached)
        line.text = m_soundSet[size_t(nSlot)];
    else
        g_pOstrelMesoth->GetTlkTable().Fetch(m_baseStats.m_speech[nSlot], line.text);
    CResRef custom;
    if (GetCustomVoiceSound(nSlot, custom)) {
        line.text.m_sound.m_resRef = custom;
        line.bCustom = true;
    }
    return true;
}

int32_t CGameSprite::ChooseSoundSetSlot(uint8_t nEvent, bool bPick, bool& bCached)
{
    bCached = false;
    const CEventRule rule = RuleOf(nEvent);
    switch (rule.pick) {
    case Pick::Slot:
        return CountValidSounds(rule.nFirst, 1) > 0 ? rule.nFirst : -1;
    case Pick::Random: {
        const int32_t c = CountValidSounds(rule.nFirst, rule.nCount);
        return c > 0 ? rule.nFirst + RandomRange(c) : -1;
    }
    case Pick::Cached:
        bCached = true;
        return CountValidSounds(rule.nFirst, 1) > 0 ? rule.nFirst : -1;
    case Pick::Own:
        break;
    case Pick::None:
        return -1;
    }
    if (nEvent == kEventGreeting) {
        CVoiceLine line;
        if (CountValidSounds(0, 1) > 0 && FetchVoiceLine(0, line, false) && !line.text.m_sound.m_resRef.IsEmpty())
            return 0;
        const int32_t c = CountValidSounds(kSelectFirst, kSelectRun);
        const int32_t nSlot = c > 0 ? kSelectFirst + Wrapped(m_nSelectionCounter, c) : kSelectFirst;
        m_nSelectionCounter++;
        bCached = true;
        return nSlot;
    }
    if (nEvent == kEventSelect) {
        const int32_t c = CountValidSounds(kSelectFirst, kSelectRun);
        const int32_t nSlot = c > 0 ? kSelectFirst + Wrapped(m_nSelectionCounter, c) : -1;
        m_nSelectionCounter++;
        return nSlot;
    }
    // Event 22: the order acknowledgements, a rare line after nine of them.
    if (m_nCommandsSinceRare < kCommandsBeforeRare) {
        const int32_t c = CountValidSounds(kCommandFirst, kCommandRun);
        if (c == 0)
            return -1;  // no line to take the counter's place: silent
        const int32_t nSlot = kCommandFirst + Wrapped(m_nCommandCounter, c);
        m_nCommandCounter++;
        m_nCommandsSinceRare++;
        return nSlot;
    }
    const int32_t nRun = CountValidSounds(kRareFirst, kRareRun);
    int32_t nSlot = -1;
    if (bPick) {
        if (nRun > 0)
            nSlot = kRareFirst + std::min<int32_t>(m_nRareLineIndex, nRun - 1);
        m_nRareLineIndex++;
        if (m_nRareLineIndex >= nRun)
            m_nRareLineIndex = 0;
    } else {
        if (nRun > 0)
            nSlot = kRareFirst + RandomRange(nRun);
        m_nRareLineIndex = 0;
    }
    m_nCommandsSinceRare = 0;
    m_nCommandCounter = 0;
    return nSlot;
}

int32_t CGameSprite::PickSoundSetSlot(uint8_t nEvent)
{
    bool bCached;
    return ChooseSoundSetSlot(nEvent, true, bCached);
}

uint32_t CGameSprite::FetchSoundSetEntry(int32_t nSlot)
{
    CVoiceLine line;
    if (!FetchVoiceLine(nSlot, line, false) || line.text.m_sound.m_resRef.IsEmpty())
        return 0;
    CSound sound;
    sound.SetResRef(line.text.m_sound.m_resRef);
    return sound.GetPlayTime();
}

// ---- Speaking ----

bool CGameSprite::CanSpeak(bool bDying, int32_t* pOut) const
{
    if (pOut != nullptr)
        *pOut = -1;
    if (m_bActivityFlagA == 0 || m_bActivityFlagB == 0 || m_bActivityFlagC == 0)
        return false;
    const CDerivedStats& stats = GetActiveStats();
    const uint32_t nState = stats.m_generalState;
    if ((nState & kStateSilenced) != 0)
        return false;
    const uint16_t nAnimation = m_animation.GetAnimationId();
    if ((nState & kStateLying) != 0 && !((nAnimation & 0xF000) == 0x4000 && nAnimation >= 0x4400))
        return false;
    if (!bDying && (nState & (kStateDead | kStateStoneDead | kStateFrozenDead)) != 0)
        return false;
    if ((nState & kStateStunned) != 0 || stats.GetStat(kStatHeld) != 0)
        return false;
    const CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetHaltCountdown() > 0 && pGame->GetHaltExemptId() != GetId() &&
        stats.GetStat(kStatKeepsColours) != 0)
        return false;
    return m_bStandStillAllowed != 0;
}

// The sound of a line played: through a sound object of the line's own,
// which plays on after the call (a player character's lines, and lines
// spoken by slot, never cut one another), or else through the creature's
// voice, which a new line takes over unless it already plays that sound.
// The play time in milliseconds of a sound that started, -1 when none did.
int32_t CGameSprite::PlayVoiceLine(CVoiceLine& line, bool bFlat, bool bOwnSound)
{
    const CTlkSound& sound = line.text.m_sound;
    m_nLastSpokenSlot = line.nSlot;
    if (sound.m_resRef.IsEmpty())
        return -1;
    const CPoint& pos = GetPosition();
    const bool bPlaced = line.pArea != nullptr && !bFlat;
    if (bOwnSound) {
        CSound own;
        own.SetResRef(sound.m_resRef);
        own.SetVolumeVariance(int(sound.m_nVolumeVariance));
        own.SetPitchVariance(int(sound.m_nPitchVariance));
        own.SetChannel(line.nChannel, line.pArea);
        if (!own.IsLooping())
            own.SetFireAndForget(1);
        const int nPlayed = bPlaced ? own.PlayAt(pos.x, pos.y, 0, false) : own.Play(false);
        return nPlayed != 0 ? int32_t(std::min<uint32_t>(own.GetPlayTime(), INT32_MAX)) : -1;
    }
    CSound& voice = GetSound();
    if (voice.GetResRef() == sound.m_resRef && voice.IsSoundPlaying(false) != 0)
        return -1;
    voice.Stop();
    voice.SetResRef(sound.m_resRef);
    voice.SetVolumeVariance(int(sound.m_nVolumeVariance));
    voice.SetPitchVariance(int(sound.m_nPitchVariance));
    voice.SetFireAndForget(1);
    voice.SetChannel(line.nChannel, line.pArea);
    const int nPlayed = bPlaced ? voice.PlayAt(pos.x, pos.y, 0, false) : voice.Play(false);
    return nPlayed != 0 ? int32_t(std::min<uint32_t>(voice.GetPlayTime(), INT32_MAX)) : -1;
}

void CGameSprite::PlaySoundSetEntry(uint8_t nEvent, uint8_t bShowText, uint8_t bSetSpeaking, uint8_t bForce)
{
    m_nLastSoundEntry = nEvent;
    m_nSoundPlays++;
    CVisGame* pGame = Game();
    if (pGame == nullptr || !CanSpeak(nEvent == kEventDying))
        return;
    const CGameOptions& options = pGame->GetOptions();
    const bool bMember = pGame->GetPartySlot(GetId()) != -1;
    switch (nEvent) {
    case kEventBattleCry:
        if (!options.GetAttackSoundsOn())
            return;
        if (!bMember) {
            CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
            if (pWorld == nullptr || pWorld->GetVerbalCooldown() != 0)
                return;
            pWorld->SetVerbalCooldown(kBattleCryCooldown);
        }
        break;
    case kEventHurt:
        if (m_nEvent11Cooldown != 0)
            return;
        m_nEvent11Cooldown = kHurtCooldown;
        break;
    case kEventSelect: {
        const uint32_t nFrequency = options.m_nSelectionSoundsFrequency;
        if (!(nFrequency == 3 || (nFrequency == 2 && RandomRange(5) == 0) || bForce != 0))
            return;
        break;
    }
    case kEventCommand: {
        const uint32_t nFrequency = options.m_nCommandSoundsFrequency;
        if (!(nFrequency == 3 || (nFrequency == 2 && m_bCommandPending != 0) || bForce != 0))
            return;
        m_bCommandPending = 0;
        break;
    }
    case kEventIdle: {
        CGameArea* pArea = GetArea();
        if (pArea == nullptr || pArea != pGame->GetVisibleArea())
            return;
        const CVistaron& view = pArea->GetAreaView();
        int32_t x, y;
        view.GetViewPosition(x, y);
        const CRect& r = view.GetViewRect();
        const int64_t dx = int64_t(GetPosition().x) - (x + r.Width() / 2);
        const int64_t dy = int64_t(GetPosition().y) - (y + r.Height() / 2);
        if (dx * dx + dy * dy > kIdleReach2)
            return;
        break;
    }
    default:
        break;
    }
    bool bCached;
    const int32_t nSlot = ChooseSoundSetSlot(nEvent, false, bCached);
    if (nSlot < 0) {
        if (nEvent == kEventBattleCry)
            PlayAnimationVoiceList(CCreatureAnimation::kSequenceVoice);
        else if (nEvent == kEventSelect)
            PlayAnimationVoiceList(CCreatureAnimation::kSequenceSelection);
        return;
    }
    const CEventRule rule = RuleOf(nEvent);
    CVoiceLine line;
    FetchVoiceLine(nSlot, line, bCached);
    const int nVoice = GetVoiceChannel();
    switch (rule.route) {
    case Route::Positional:
        line.nChannel = nVoice, line.pArea = GetArea();
        break;
    case Route::Voice:
    case Route::Voice13:
        if (bMember)
            line.nChannel = nVoice, line.pArea = nullptr;
        else
            line.nChannel = rule.route == Route::Voice ? kVoiceChannelOthers : kVoiceChannel13, line.pArea = GetArea();
        break;
    }
    const bool bPlayer = GetAIType().GetEnemyAlly() == kPlayerCharacter;
    // A player character's own lines never go to a place.
    const int32_t nPlayTime = PlayVoiceLine(line, rule.bFlat || bPlayer, bPlayer);
    if (nPlayTime >= 0 && bSetSpeaking != 0)
        m_nSpeakingCountdown = SpeakingTicks(uint32_t(nPlayTime));
    const bool bTextOn = options.m_displayVerbalText != 0 || line.text.m_sound.m_resRef.IsEmpty();
    if (!line.text.m_szText.IsEmpty() && bShowText != 0 && bTextOn && (options.m_nEffectTextLevel & kTextLevelVoice) != 0)
        ShowVoiceText(line.text.m_szText);
}

void CGameSprite::PlaySoundSetIndex(uint32_t nSlot, uint8_t bOverhead)
{
    m_nLastSoundSlot = nSlot;
    m_bLastSoundForced = bOverhead;
    m_nSoundPlays++;
    CVisGame* pGame = Game();
    if (pGame == nullptr || nSlot >= uint32_t(kSoundSetSlots) || !CanSpeak(nSlot == uint32_t(kSlotDying)))
        return;
    const CGameOptions& options = pGame->GetOptions();
    CVoiceLine line;
    FetchVoiceLine(int32_t(nSlot), line, false);
    if (line.bCustom)
        line.text.m_szText.Empty();
    line.nChannel = GetVoiceChannel();
    line.pArea = GetArea();
    const bool bTextOn = options.m_displayVerbalText != 0 || line.text.m_sound.m_resRef.IsEmpty();
    const bool bPlayer = GetAIType().GetEnemyAlly() == kPlayerCharacter;
    const int32_t nPlayTime = PlayVoiceLine(line, bPlayer, true);
    if (nPlayTime >= 0)
        m_nSpeakingCountdown = SpeakingTicks(uint32_t(nPlayTime));
    if (!bTextOn || line.text.m_szText.IsEmpty())
        return;
    if (bOverhead == 0 || options.m_bDuplicateFloatingText != 0)
        ShowVoiceText(line.text.m_szText);
    if (bOverhead != 0)
        FloatVoiceText(line.text.m_szText);
}

int32_t CGameSprite::GetSoundSetLineDuration(int32_t nSlot)
{
    CVoiceLine line;
    if (!FetchVoiceLine(nSlot, line, false))
        return 0;
    uint32_t nMilliseconds = 0;
    if (!line.text.m_sound.m_resRef.IsEmpty()) {
        CSound sound;
        sound.SetResRef(line.text.m_sound.m_resRef);
        nMilliseconds = sound.GetPlayTime();
    }
    const int64_t nTicks = std::min<int64_t>(nMilliseconds / 30 + 15, kMaxSpeakingTicks);
    return int32_t(nTicks * g_nFrameRateCap / 30);
}

void CGameSprite::SetSoundChannels(bool bPartyMember)
{
    m_bPartyChannels = bPartyMember ? 1 : 0;
    CGameArea* pArea = GetArea();
    const int nMovement = bPartyMember ? kChannelMovementParty : kChannelMovementOthers;
    for (CSound& sound : m_sndWalk)
        sound.SetChannel(nMovement, pArea);
    m_sndAmbient.SetChannel(nMovement, pArea);
    for (CSound& sound : m_sndSequence)
        sound.SetChannel(kChannelArmour, pArea);
    m_sndFall.SetChannel(kChannelFall, pArea);
}

void CGameSprite::ShowVoiceText(const CString& strText)
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pWorld == nullptr)
        return;
    const uint32_t rgbText = GetAIType().GetEnemyAlly() == kPlayerCharacter ? kTextColourPlayer : kTextColourOthers;
    pWorld->DisplayTextWithColors(GetName(), strText, GetNameColor(), rgbText, -1, false);
}

void CGameSprite::FloatVoiceText(const CString& strText)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    CRect rFrame;
    CPoint ptCenter;
    m_animation.GetCurrentFrameRect(rFrame, ptCenter, GetZ());
    PlaceFloatingText(strText, ptCenter.y, kFloatTime, kFloatSecondTime, kFloatTime, kFloatSecondTime);
}

void CGameSprite::PlayAnimationVoiceList(int16_t nList)
{
    CCreatureAnimation* pAnimation = m_animation.GetAnimation();
    if (pAnimation == nullptr)
        return;
    pAnimation->ClearSoundList(nList);
    pAnimation->GetSoundList(nList).PlaySound(-1, this);
}

// The settings pages' controls: the toggles, the radio buttons, the sliders
// and the help hot spots, and how each page shows the live game options.
// Every change goes into the options at once; the page's opener keeps the
// copy that cancel restores.

#include <SDL.h>

#include <algorithm>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/options/ScreenOptions.h"
#include "ui/UIControlHotspot.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kSettingsFullScreenToggle = 9, kSettingsHardwareCursorToggle = 13, kSettingsScaleUIToggle = 14;
constexpr uint32_t kSettingsGoreToggle = 19, kSettingsGoreHotspot = 27, kSettingsGoreLabel = 0x10000011;
constexpr uint32_t kSettingsDifficultySlider = 12, kSettingsMovieVolumeSlider = 22;
constexpr int32_t kSettingsTopFeedbackLevel = 6;
constexpr int32_t kDifficultyChangedStrref = 11314;
constexpr uint32_t kDifficultyTextColor = 0xBED7D7;

CScreenOptions* SettingsScreen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetOptionsScreen() : nullptr; }

CVidMode* SettingsVideoMode() { return g_pMesoth != nullptr ? *g_pMesoth->GetVideoModeMember() : nullptr; }

bool OptionsSessionOpen() { return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen(); }
bool SessionHost() { return OptionsSessionOpen() && g_pMesoth->GetNetwork().IsHost(); }

// A toggle's option: the whole field, or one bit of it.
struct CToggleOption {
    uint32_t nPage, nControl;
    uint32_t CGameOptions::*pField;
    uint32_t nBit;  // 0: the field is the flag
};
constexpr CToggleOption kToggleOptions[] = {
    {8, 14, &CGameOptions::m_bAlwaysDither, 0},          {8, 42, &CGameOptions::m_bInfravision, 0},
    {8, 47, &CGameOptions::m_bWeatherEnabled, 0},        {8, 50, &CGameOptions::m_bRestHealParty, 0},
    {9, 10, &CGameOptions::m_nEffectTextLevel, 0x1},     {9, 11, &CGameOptions::m_nEffectTextLevel, 0x2},
    {9, 12, &CGameOptions::m_nEffectTextLevel, 0x4},     {9, 13, &CGameOptions::m_nEffectTextLevel, 0x8},
    {9, 14, &CGameOptions::m_nEffectTextLevel, 0x20},    {9, 15, &CGameOptions::m_nEffectTextLevel, 0x10},
    {9, 38, &CGameOptions::m_bColorCircles, 0},          {9, 41, &CGameOptions::m_bOverConfirmEverything, 0},
    {10, 1, &CGameOptions::m_nAutoPauseState, 0x4},      {10, 2, &CGameOptions::m_nAutoPauseState, 0x8},
    {10, 3, &CGameOptions::m_nAutoPauseState, 0x10},     {10, 4, &CGameOptions::m_nAutoPauseState, 0x2},
    {10, 5, &CGameOptions::m_nAutoPauseState, 0x1},      {10, 13, &CGameOptions::m_nAutoPauseState, 0x20},
    {10, 25, &CGameOptions::m_nAutoPauseState, 0x40},    {10, 26, &CGameOptions::m_nAutoPauseState, 0x80},
    {10, 31, &CGameOptions::m_nAutoPauseState, 0x200},   {10, 34, &CGameOptions::m_nAutoPauseState, 0x400},
    {10, 37, &CGameOptions::m_bAutoPauseCenter, 0},      {12, 5, &CGameOptions::m_displayVerbalText, 0},
    {12, 6, &CGameOptions::m_nAttackSounds, 0},          {12, 7, &CGameOptions::m_soundFootStepsOn, 0},
};

bool ToggleOptionValue(const CGameOptions& options, const CToggleOption& toggle)
{
    const uint32_t nField = options.*toggle.pField;
    return toggle.nBit != 0 ? (nField & toggle.nBit) != 0 : nField != 0;
}

void SetToggleOption(CGameOptions& options, const CToggleOption& toggle, bool bOn)
{
    uint32_t& nField = options.*toggle.pField;
    if (toggle.nBit == 0)
        nField = bOn ? 1 : 0;
    else
        nField = bOn ? nField | toggle.nBit : nField & ~toggle.nBit;
}

// The radio groups of page 12: the controls for the values 3, 2 and 1.
struct CRadioGroup {
    uint32_t nFirst;  // the control of value 3; the next two 2 and 1
    uint32_t CGameOptions::*pField;
};
constexpr CRadioGroup kRadioGroups[] = {{8, &CGameOptions::m_nCommandSoundsFrequency},
                                        {58, &CGameOptions::m_nSelectionSoundsFrequency}};

// The help text of each control and the hot spot beside it.
struct CHelpEntry {
    uint32_t nPage;
    uint32_t controls[4];  // 0 ends the list early
    int32_t nStrref;
};
constexpr CHelpEntry kHelpEntries[] = {
    {6, {9, 15}, 18000},       {6, {13, 16}, 93703},       {6, {14, 17}, 93704},
    {7, {1, 16}, 18008},       {7, {2, 17}, 18009},        {7, {3, 18}, 18010},
    {7, {4, 19}, 18011},       {7, {22, 20}, 18012},       {8, {1, 21}, 18017},
    {8, {2, 22}, 18018},       {8, {3, 23}, 18019},        {8, {12, 24}, 18020},
    {8, {14, 25}, 18021},      {8, {19, 27}, 18023},       {8, {42, 44}, 11797},
    {8, {47, 46}, 20619},      {8, {50, 48}, 2242},        {9, {8, 30}, 18024},
    {9, {9, 31}, 18025},       {9, {10, 32}, 18026},       {9, {11, 33}, 18027},
    {9, {12, 34}, 18028},      {9, {13, 35}, 18029},       {9, {14, 36}, 18030},
    {9, {15, 37}, 18031},      {9, {38, 39}, 77525},       {9, {41, 40}, 102477},
    {10, {1, 17}, 18032},      {10, {2, 18}, 18033},       {10, {3, 19}, 18034},
    {10, {4, 20}, 18035},      {10, {5, 21}, 18036},       {10, {13, 22}, 18037},
    {10, {25, 24}, 10640},     {10, {26, 27}, 23514},      {10, {31, 33}, 31872},
    {10, {34, 30}, 58171},     {10, {37, 36}, 10571},      {12, {5, 20}, 18015},
    {12, {6, 18}, 18013},      {12, {7, 19}, 18014},       {12, {8, 9, 10, 21}, 18016},
    {12, {58, 59, 60, 57}, 11352},
};

// The difficulty levels 1 to 5: the multiplier and the level's name.
constexpr int32_t kDifficultyMultipliers[] = {-50, -25, 0, 50, 100};
constexpr int32_t kDifficultyStrrefs[] = {11308, 11309, 11311, 11312, 11313};

// The level a client shows for the host's multiplier.
uint32_t LevelOfMultiplier(int32_t nMultiplier)
{
    for (int n = 0; n < 5; n++) {
        if (kDifficultyMultipliers[n] == nMultiplier)
            return uint32_t(n + 1);
    }
    return 1;
}

// The option a slider shows, widened so that no value from the settings
// file overflows what is computed from it.
int64_t SliderOption(const CGameOptions& o, uint32_t nPage, uint32_t nSlider)
{
    switch (nPage * 100 + nSlider) {
    case 701: return o.m_soundAmbientVolume;
    case 702: return o.m_soundFXVolume;
    case 703: return o.m_soundDialogVolume;
    case 704: return o.m_soundMusicVolume;
    case 722: return o.m_soundMovieVolume;
    case 801: return o.m_toolTips;
    case 802: return o.m_scrollSpeed;
    case 803: return o.m_nKeyBoardScrollAmount;
    case 812: return o.m_nDifficultyLevel;
    case 908: return o.m_guiFeedBackLevel;
    case 909: return o.m_nLocatorFeedBackLevel;
    default: return 0;
    }
}

void SetSliderOption(CGameOptions& o, uint32_t nPage, uint32_t nSlider, int64_t nValue)
{
    const auto n32 = int32_t(nValue);
    switch (nPage * 100 + nSlider) {
    case 701: o.m_soundAmbientVolume = n32; break;
    case 702: o.m_soundFXVolume = n32; break;
    case 703: o.m_soundDialogVolume = n32; break;
    case 704: o.m_soundMusicVolume = n32; break;
    case 722: o.m_soundMovieVolume = n32; break;
    case 801: o.m_toolTips = n32; break;
    case 802: o.m_scrollSpeed = uint32_t(n32); break;
    case 803: o.m_nKeyBoardScrollAmount = uint32_t(n32); break;
    case 908: o.m_guiFeedBackLevel = uint32_t(n32); break;
    case 909: o.m_nLocatorFeedBackLevel = uint32_t(n32); break;
    default: break;
    }
}

// The sliders of each page, for the page updates.
struct CPageSliders {
    uint32_t nPage;
    uint32_t sliders[5];  // 0 ends the list early
};
constexpr CPageSliders kPageSliders[] = {{7, {1, 2, 3, 4, 22}}, {8, {1, 2, 3, 12}}, {9, {8, 9}}};

void HideSettingsControl(CUIPanel& page, uint32_t nControl)
{
    if (CUIControlBase* pControl = page.GetControl(nControl)) {
        pControl->SetActive(false);
        pControl->SetInactiveRender(false);
    }
}

CUIControlButtonToggle* SettingsToggle(CUIPanel& page, uint32_t nControl)
{
    return dynamic_cast<CUIControlButtonToggle*>(page.GetControl(nControl));
}

void SelectSettingsToggle(CUIPanel& page, uint32_t nControl, bool bSelected)
{
    if (CUIControlButtonToggle* pToggle = SettingsToggle(page, nControl))
        pToggle->SetSelected(bSelected);
}

void UpdatePageToggles(CUIPanel& page, const CGameOptions& options)
{
    for (const CToggleOption& toggle : kToggleOptions) {
        if (toggle.nPage == page.GetId())
            SelectSettingsToggle(page, toggle.nControl, ToggleOptionValue(options, toggle));
    }
}

void UpdatePageSliders(CUIPanel& page, const CGameOptions& options)
{
    for (const CPageSliders& entry : kPageSliders) {
        if (entry.nPage != page.GetId())
            continue;
        for (uint32_t nSlider : entry.sliders) {
            auto* pSlider = nSlider != 0 ? dynamic_cast<CUIControlSlider*>(page.GetControl(nSlider)) : nullptr;
            if (pSlider == nullptr)
                continue;
            const int64_t nValue = SliderOption(options, page.GetId(), nSlider);
            pSlider->SetPosition(options_sliders::PositionOf(page.GetId(), nSlider, nValue, pSlider->GetPositionCount()));
            pSlider->InvalidateRect(nullptr);
        }
    }
}

}  // namespace

// ---- The slider formulas ----

bool options_sliders::ValueOf(uint32_t nPage, uint32_t nSlider, int32_t nPosition, int32_t nCount, int64_t& nValue)
{
    if (nCount < 2)
        return false;
    const int64_t d = int64_t(nCount) - 1;
    const int64_t p = std::clamp<int64_t>(nPosition, 0, d);
    switch (nPage * 100 + nSlider) {
    case 701: case 702: case 703: case 704: case 722: nValue = p * 100 / d; return true;
    case 801: nValue = p == d ? kNoToolTips : p * 100 / d; return true;
    case 802: nValue = p * 44 / d + 6; return true;
    case 803: nValue = p * 132 / d + 18; return true;
    case 812: case 908: case 909: nValue = p + 1; return true;
    default: return false;
    }
}

int16_t options_sliders::PositionOf(uint32_t nPage, uint32_t nSlider, int64_t v, int32_t nCount)
{
    if (nCount < 2)
        return 0;
    const int64_t d = int64_t(nCount) - 1;
    int64_t p = 0;
    switch (nPage * 100 + nSlider) {
    case 701: case 702: case 703: case 704: case 722: p = (d * v + 99) / 100; break;
    case 801: p = v == kNoToolTips ? d : (d * v + 99) / 100; break;
    case 802: p = ((v - 6) * d + 43) / 44; break;
    case 803: p = ((v - 18) * d + 131) / 132; break;
    case 812: p = ((v - 1) * d + 4) / 5; break;
    case 908: case 909: p = v - 1; break;
    default: break;
    }
    return int16_t(std::clamp<int64_t>(p, 0, d));
}

// ---- The control classes ----

CUIControlButtonToggleOptionsP6C9::CUIControlButtonToggleOptionsP6C9(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
    m_nFramePressed = 1;
    m_nFrameDisabled = 3;
}

void CUIControlButtonToggleOptionsP6C9::OnLButtonClick(const CPoint& pt)
{
    CUIControlButtonToggle::OnLButtonClick(pt);
    if (CScreenOptions* pScreen = SettingsScreen(); pScreen != nullptr && m_pPanel != nullptr)
        pScreen->OnOptionsToggleClick(m_pPanel->GetId(), *this);
}

CUIControlButtonOptionsP12C8::CUIControlButtonOptionsP12C8(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButtonToggle(pPanel, record, kClickLeft)
{
    m_nFramePressed = 1;
    m_nFrameDisabled = 3;
}

void CUIControlButtonOptionsP12C8::OnLButtonClick(const CPoint& pt)
{
    CUIControlButtonToggle::OnLButtonClick(pt);
    if (CScreenOptions* pScreen = SettingsScreen(); pScreen != nullptr && m_pPanel != nullptr)
        pScreen->OnOptionsRadioClick(m_pPanel->GetId(), m_nId);
}

bool CUIControlButtonOptionsP12C8::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    if (m_bPressed == 0) {
        const bool bSelected = IsSelected();
        if (m_bEnabled != 0)
            SetFrameShown(bSelected ? kFrameSelected : m_nFrameUnpressed);
        else
            SetFrameShown(bSelected ? kFrameDisabledSelected : m_nFrameDisabled);
    }
    return DrawButton(m_nFrame);
}

void CUIControlSliderOptions::OnPositionSet()
{
    if (CScreenOptions* pScreen = SettingsScreen(); pScreen != nullptr && m_pPanel != nullptr)
        pScreen->OnOptionsSliderChange(m_pPanel->GetId(), *this);
}

void CUIControlButtonHotspotOptionsP6C15::OnHotspot(const CPoint& pt)
{
    (void)pt;
    CScreenOptions* pScreen = SettingsScreen();
    CVisGame* pGame = Game();
    if (pScreen == nullptr || m_pPanel == nullptr)
        return;
    const uint32_t nPage = m_pPanel->GetId();
    // The gore hot spot says nothing while gore is not offered.
    if (nPage == CScreenOptions::kGameplayPage && m_nId == kSettingsGoreHotspot &&
        (pGame == nullptr || pGame->GetOptions().m_nMemoryAccess == 0))
        return;
    const int32_t nStrref = CScreenOptions::OptionHelpStrref(nPage, m_nId);
    if (nStrref != -1)
        pScreen->ShowOptionHelp(nPage, nStrref);
}

// ---- The screen's side ----

int32_t CScreenOptions::OptionHelpStrref(uint32_t nPage, uint32_t nControl)
{
    for (const CHelpEntry& entry : kHelpEntries) {
        if (entry.nPage == nPage && std::find(std::begin(entry.controls), std::end(entry.controls), nControl) !=
                                        std::end(entry.controls))
            return entry.nStrref;
    }
    return -1;
}

void CScreenOptions::OnOptionsToggleClick(uint32_t nPage, CUIControlButtonToggle& toggle)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CGameOptions& options = pGame->GetOptions();
    const uint32_t nControl = toggle.GetId();
    const bool bSelected = toggle.IsSelected();
    int32_t nHelp = OptionHelpStrref(nPage, nControl);
    if (nPage == kGraphicsPage) {
        // The full-screen toggle waits for the page's confirm.
        if (nControl == kSettingsHardwareCursorToggle) {
            if (CVidMode* pVidMode = SettingsVideoMode())
                pVidMode->m_bHardwareMouseCursor = bSelected ? 1 : 0;
        } else if (nControl == kSettingsScaleUIToggle) {
            options.m_nScaleUI = bSelected ? 1 : 0;
        }
    } else if (nPage == kGameplayPage && nControl == kSettingsGoreToggle) {
        if (options.m_nMemoryAccess != 0) {
            options.m_gore = bSelected ? 1 : 0;
        } else {
            toggle.SetSelected(false);
            nHelp = -1;
        }
    } else {
        for (const CToggleOption& entry : kToggleOptions) {
            if (entry.nPage == nPage && entry.nControl == nControl)
                SetToggleOption(options, entry, bSelected);
        }
    }
    ShowOptionHelp(nPage, nHelp);
    UpdatePage(nPage, false);
}

void CScreenOptions::OnOptionsRadioClick(uint32_t nPage, uint32_t nControl)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    for (const CRadioGroup& group : kRadioGroups) {
        if (nControl >= group.nFirst && nControl < group.nFirst + 3)
            pGame->GetOptions().*group.pField = 3 - (nControl - group.nFirst);
    }
    ShowOptionHelp(nPage, OptionHelpStrref(nPage, nControl));
    UpdatePage(nPage, false);
}

void CScreenOptions::OnOptionsSliderChange(uint32_t nPage, CUIControlSlider& slider)
{
    CVisGame* pGame = Game();
    const uint32_t nSlider = slider.GetId();
    int64_t nValue = 0;
    // A slider of one position has no value to give: nothing changes.
    if (pGame == nullptr || !options_sliders::ValueOf(nPage, nSlider, slider.GetPosition(), slider.GetPositionCount(), nValue))
        return;
    CGameOptions& options = pGame->GetOptions();
    if (nPage == kGameplayPage && nSlider == kSettingsDifficultySlider) {
        OnDifficultyChange(options, int32_t(nValue));
    } else {
        if (nPage == kFeedbackPage && nValue > kSettingsTopFeedbackLevel) {
            nValue = kSettingsTopFeedbackLevel;
            slider.SetPosition(kSettingsTopFeedbackLevel - 1);
            slider.InvalidateRect(nullptr);
        }
        SetSliderOption(options, nPage, nSlider, nValue);
        // The movie volume is the movie player's, when a movie plays.
        if (nPage == kSoundPage && nSlider != kSettingsMovieVolumeSlider)
            pGame->ApplySoundVolumes();
    }
    ShowOptionHelp(nPage, OptionHelpStrref(nPage, nSlider));
    UpdatePage(nPage, false);
}

void CScreenOptions::OnDifficultyChange(CGameOptions& options, int32_t nLevel)
{
    // A slider of more than five positions still names one of the five.
    nLevel = std::clamp(nLevel, 1, 5);
    options.m_nDifficultyLevel = uint32_t(nLevel);
    const int32_t nMultiplier = kDifficultyMultipliers[nLevel - 1];
    options.m_nDifficultyMultiplier = nMultiplier;
    const bool bHost = SessionHost();
    if (nMultiplier != options.m_nMPDifficultyMultiplier) {
        if (bHost && g_pOstrelMesoth != nullptr) {
            g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
                new CMessageDisplayText(kDifficultyChangedStrref, kDifficultyStrrefs[nLevel - 1], kDifficultyTextColor,
                                        kDifficultyTextColor, -1, -1, -1),
                false);
        }
        options.m_nMPDifficultyMultiplier = nMultiplier;
    }
    if (bHost && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendSettings(CString());
}

// ---- The page updates ----

void CScreenOptions::UpdateGraphicsPage(CUIPanel& page, bool bFullRefresh)
{
    HideSettingsControl(page, 0x10000001);
    HideSettingsControl(page, 0x10000016);
    if (!bFullRefresh)
        return;
    if (g_pMesoth != nullptr && g_pMesoth->IsFakeTouchUI()) {
        HideSettingsControl(page, kSettingsFullScreenToggle);
        HideSettingsControl(page, 0x10000007);
        return;
    }
    CVisGame* pGame = Game();
    CVidMode* pVidMode = SettingsVideoMode();
    SelectSettingsToggle(page, kSettingsFullScreenToggle, IsFullScreen());
    SelectSettingsToggle(page, kSettingsHardwareCursorToggle, pVidMode != nullptr && pVidMode->m_bHardwareMouseCursor != 0);
    SelectSettingsToggle(page, kSettingsScaleUIToggle, pGame != nullptr && pGame->GetOptions().m_nScaleUI != 0);
}

void CScreenOptions::UpdateSoundPage(CUIPanel& page)
{
    if (CVisGame* pGame = Game())
        UpdatePageSliders(page, pGame->GetOptions());
}

void CScreenOptions::UpdateGameplayPage(CUIPanel& page)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    CGameOptions& options = pGame->GetOptions();
    // A client shows the host's difficulty and cannot change it.
    const bool bClient = OptionsSessionOpen() && !SessionHost();
    if (bClient)
        options.m_nDifficultyLevel = LevelOfMultiplier(options.m_nMPDifficultyMultiplier);
    if (auto* pDifficulty = dynamic_cast<CUIControlSlider*>(page.GetControl(kSettingsDifficultySlider)))
        pDifficulty->SetEnabled(!bClient);
    UpdatePageSliders(page, options);
    UpdatePageToggles(page, options);
    if (options.m_nMemoryAccess != 0) {
        SelectSettingsToggle(page, kSettingsGoreToggle, options.m_gore != 0);
    } else {
        for (uint32_t nControl : {kSettingsGoreToggle, kSettingsGoreHotspot, kSettingsGoreLabel})
            HideSettingsControl(page, nControl);
    }
}

void CScreenOptions::UpdateFeedbackPage(CUIPanel& page)
{
    if (CVisGame* pGame = Game()) {
        UpdatePageSliders(page, pGame->GetOptions());
        UpdatePageToggles(page, pGame->GetOptions());
    }
}

void CScreenOptions::UpdateAutoPausePage(CUIPanel& page)
{
    if (CVisGame* pGame = Game())
        UpdatePageToggles(page, pGame->GetOptions());
}

void CScreenOptions::UpdateCharacterSoundsPage(CUIPanel& page)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    UpdatePageToggles(page, pGame->GetOptions());
    for (const CRadioGroup& group : kRadioGroups) {
        const uint32_t nValue = pGame->GetOptions().*group.pField;
        for (uint32_t n = 0; n < 3; n++)
            SelectSettingsToggle(page, group.nFirst + n, nValue == 3 - n);
    }
}

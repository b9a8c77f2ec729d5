// The movies screen and its control classes.

#include "screens/movies/ScreenMovies.h"

#include "app/KeyTables.h"
#include "app/OstrelMesoth.h"
#include "foundation/PtrList.h"
#include "game/VisGame.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/options/ScreenOptions.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kPanel = 0;
constexpr uint32_t kList = 0, kWheel = 1, kPlay = 2;

CScreenMovies* Screen() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMoviesScreen() : nullptr; }

CGameCursor* MoviesCursor() { return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr; }

}  // namespace

CScreenMovies::CScreenMovies() = default;

CScreenMovies::~CScreenMovies() { delete m_lMovies; }

CUIControlBase* CScreenMovies::Control(uint32_t nId) const
{
    CUIPanel* pPanel = const_cast<CScreenMovies*>(this)->GetManager()->GetPanel(kPanel);
    return pPanel != nullptr ? pPanel->GetControl(nId) : nullptr;
}

CUIControlTextDisplay* CScreenMovies::List() const { return dynamic_cast<CUIControlTextDisplay*>(Control(kList)); }

void CScreenMovies::EngineInitialized()
{
    RegisterMoviesControlClasses();
    CResRef name;
    name = "GUIMOVIE";
    GetManager()->LoadScreen(this, name);
    SetWheelTarget(nullptr);
}

void CScreenMovies::Open(int32_t nEngineState)
{
    m_nEngineState = nEngineState;
    delete m_lMovies;
    m_lMovies = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetUnlockedMovies() : new CStringList(10);
    m_nSelected = -1;
    CUIControlTextDisplay* pList = List();
    if (pList != nullptr) {
        pList->RemoveAll();
        pList->SetHighlightColor(kHoverColor);
    }
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    int32_t n = 0;
    // Only movies with a description are offered, so that list index and
    // entry marker agree.
    for (POSITION pos = m_lMovies->GetHeadPosition(); pos != nullptr;) {
        POSITION posThis = pos;
        const CString strName = m_lMovies->GetNext(pos);
        CString strDescription;
        if (pGame != nullptr)
            pGame->GetRules().GetMovieDescription(strName, strDescription);
        if (strDescription.IsEmpty()) {
            m_lMovies->RemoveAt(posThis);
            continue;
        }
        if (pList != nullptr)
            pList->DisplayStringDefaultColors(CString(), strDescription, n, false);
        n++;
    }
    if (pList != nullptr)
        pList->SetTopLineByIndex(0);
}

void CScreenMovies::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_listFont.SetResRef(font);
    UpdateButtons();
    GetManager()->InvalidateRect(nullptr);
    // Back from a movie, which unloaded the pointer while it played.
    if (CGameCursor* pCursor = MoviesCursor()) {
        pCursor->SetCursor(0, false, -1);
        pCursor->SetLoaded(true);
    }
    if (g_pSoundMixer != nullptr && g_pSoundMixer->GetCurrentSong() < 0) {
        CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
        int32_t nSong = 33;
        if (pGame != nullptr && pGame->IsExpansionCampaign())
            nSong = 81;
        else if (pGame != nullptr && pGame->IsDuskMeresCampaign())
            nSong = 106;
        g_pSoundMixer->StartSong(nSong, 1, true);
    }
}

void CScreenMovies::UpdateButtons()
{
    SetWheelTarget(dynamic_cast<CUIControlScrollBar*>(Control(kWheel)));
    if (CUIControlBase* pPlay = Control(kPlay))
        pPlay->SetActive(m_nSelected >= 0);
}

void CScreenMovies::SelectMovie(int32_t nIndex)
{
    if (nIndex == m_nSelected)
        return;
    CUIControlTextDisplay* pList = List();
    if (pList != nullptr && m_nSelected >= 0)
        pList->SetEntryColor(pList->GetEntryPosition(m_nSelected), pList->GetTextColor());
    m_nSelected = nIndex;
    if (pList != nullptr && m_nSelected >= 0)
        pList->SetEntryColor(pList->GetEntryPosition(m_nSelected), kSelectedColor);
    UpdateButtons();
}

void CScreenMovies::OnPlayButtonClick()
{
    if (m_nSelected < 0 || m_lMovies == nullptr)
        return;
    POSITION pos = m_lMovies->FindIndex(m_nSelected);
    if (pos != nullptr && g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetMoviePlayerScreen() != nullptr)
        g_pOstrelMesoth->GetMoviePlayerScreen()->PlayMovie(m_lMovies->GetAt(pos));
    if (CUIControlTextDisplay* pList = List())
        pList->SetEntryColor(pList->GetEntryPosition(m_nSelected), pList->GetTextColor());
    m_nSelected = -1;
}

void CScreenMovies::OnCreditsButtonClick()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CVisGame* pGame = g_pOstrelMesoth->GetObjectGame();
    if (pGame != nullptr && pGame->IsExpansionCampaign() && g_pOstrelMesoth->GetChapterScreen() != nullptr) {
        g_pOstrelMesoth->GetChapterScreen()->PlayCredits("25ecredNORM");
        SelectEngine(g_pOstrelMesoth->GetChapterScreen());
    } else if (g_pOstrelMesoth->GetMoviePlayerScreen() != nullptr) {
        g_pOstrelMesoth->GetMoviePlayerScreen()->PlayMovie("ENDCRDIT");
    }
}

void CScreenMovies::OnDoneButtonClick()
{
    delete m_lMovies;
    m_lMovies = nullptr;
    if (g_pOstrelMesoth == nullptr)
        return;
    if (CScreenOptions* pOptions = g_pOstrelMesoth->GetOptionsScreen())
        pOptions->SetFromStartScreen(true);
    if (CVisGame* pGame = g_pOstrelMesoth->GetObjectGame())
        pGame->ReadGameOptions();
    SelectEngine(g_pOstrelMesoth->GetOptionsScreen());
}

void CScreenMovies::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const int32_t nKey = int32_t(m_keys.m_buffer[i]);
        if (GetManager()->OnKeyDown(nKey))
            continue;
        if (nKey == 27 || nKey == 13) {
            OnDoneButtonClick();
            return;
        }
        if (nKey == 9)
            GetManager()->ArmToolTip();
        else if (nKey == kKeyPrintScreen && g_pVidMode != nullptr)
            g_pVidMode->RequestScreenShot();
    }
}

void CScreenMovies::OnWindowChanged() { GetManager()->ResetPanelPositions(); }

void CScreenMovies::Render()
{
    CScreenBase::Render();
    if (g_pVidMode != nullptr)
        g_pVidMode->Flip(true);
}

void CScreenMovies::TimerSynchronousUpdate()
{
    ApplyCursorState(0);
    CScreenBase::TimerSynchronousUpdate();
}

// ---- Controls ----

CUIControlTextDisplayMovies::CUIControlTextDisplayMovies(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlTextDisplay(pPanel, record)
{
}

void CUIControlTextDisplayMovies::OnEntrySelected(int32_t nMarker)
{
    if (CScreenMovies* pScreen = Screen())
        pScreen->SelectMovie(nMarker);
}

CUIControlButtonMoviesPlay::CUIControlButtonMoviesPlay(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetInactiveRender(false);
}

void CUIControlButtonMoviesPlay::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMovies* pScreen = Screen())
        pScreen->OnPlayButtonClick();
}

CUIControlButtonMoviesCredits::CUIControlButtonMoviesCredits(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetInactiveRender(false);
}

void CUIControlButtonMoviesCredits::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMovies* pScreen = Screen())
        pScreen->OnCreditsButtonClick();
}

CUIControlButtonMoviesDone::CUIControlButtonMoviesDone(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, kClickLeft)
{
    SetInactiveRender(false);
}

void CUIControlButtonMoviesDone::OnLButtonClick(const CPoint& pt)
{
    (void)pt;
    if (CScreenMovies* pScreen = Screen())
        pScreen->OnDoneButtonClick();
}

void RegisterMoviesControlClasses()
{
    RegisterControlClass("CUIControlTextDisplayMovies", &MakeControl<CUIControlTextDisplayMovies>,
                         CUIControlTextDisplay::kRecordSize);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMoviesPlay);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMoviesCredits);
    OSTREL_REGISTER_CONTROL(CUIControlButtonMoviesDone);
}

#include "multiplayer/SettingsScreens.h"

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/record/ScreenRecord.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"

namespace {

// The game mode of a client whose host launched the game.
constexpr int32_t kModeLaunch = 4;

bool IsActive(const CEngine* pEngine)
{
    return g_pOstrelMesoth != nullptr && pEngine != nullptr && g_pOstrelMesoth->GetActiveEngine() == pEngine;
}

// Screens derive from the engine alone, so a screen and its engine share
// one address: screens whose headers are not needed here compare as such.
bool IsActiveScreen(const void* pScreen)
{
    return g_pOstrelMesoth != nullptr && pScreen != nullptr &&
           static_cast<const void*>(g_pOstrelMesoth->GetActiveEngine()) == pScreen;
}

}  // namespace

namespace settings_screens {

bool IsStoreActive()
{
    return g_pOstrelMesoth != nullptr && IsActive(g_pOstrelMesoth->GetStoreScreen());
}

void TakeOverStore()
{
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetStoreScreen() != nullptr)
        g_pOstrelMesoth->GetStoreScreen()->ResetMainPanel();
    // The customer is served here now, so the store screen lets it leave.
    if (WorldScreen() != nullptr)
        WorldScreen()->SetStoreCustomerLocal(true);
}

int32_t GetWorldMapPlayer()
{
    return WorldScreen() != nullptr ? WorldScreen()->GetWorldMapPlayer() : 0;
}

void TakeOverWorldMap(int32_t nPlayerId)
{
    if (WorldScreen() == nullptr || g_pOstrelMesoth == nullptr || !IsActiveScreen(g_pOstrelMesoth->GetWorldMapScreen()))
        return;
    WorldScreen()->SetWorldMapPlayer(nPlayerId);
}

bool CanLaunchFromActiveScreen()
{
    if (g_pOstrelMesoth == nullptr)
        return false;
    const COstrelMesoth& app = *g_pOstrelMesoth;
    const CScreenRecord* pRecord = app.GetRecordScreen();
    return !IsActiveScreen(app.GetLoadScreen()) && !IsActiveScreen(app.GetCharGenScreen()) &&
           !IsActive(app.GetMultiPlayerScreen()) && !IsActiveScreen(app.GetConnectionScreen()) &&
           !(IsActive(pRecord) && pRecord->IsFromCharGen());
}

void LaunchMultiplayerScreen()
{
    if (g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetMultiPlayerScreen() == nullptr)
        return;
    CScreenMultiPlayer* pScreen = g_pOstrelMesoth->GetMultiPlayerScreen();
    if (CanLaunchFromActiveScreen()) {
        if (CVisGame* pGame = g_pOstrelMesoth->GetObjectGame())
            pGame->GetGameMode().SetMode(kModeLaunch);
        pScreen->SetEngineState(CScreenMultiPlayer::kStateSetup);
        g_pOstrelMesoth->SelectEngine(pScreen);
    }
    if (IsActive(pScreen) && pScreen->GetEngineState() != CScreenMultiPlayer::kStateSetup)
        pScreen->SetEngineState(CScreenMultiPlayer::kStateSetup);
}

}  // namespace settings_screens

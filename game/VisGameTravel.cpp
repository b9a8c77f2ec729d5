// The loading screen that an area move shows.
#include "foundation/Numeric.h"
#include "game/VisGame.h"

uint8_t CVisGame::ChooseLoadingScreen(const CResRef& name)
{
    if (!name.IsEmpty())
        m_loadingScreen = name;
    else
        m_nLoadingScreen = uint8_t(RandomRange(kLoadingScreens));
    return m_nLoadingScreen;
}

// Arbitrary bytes as the game's world map on a journey: the first four bytes
// are the party's saved link index, the fifth the exit direction and the
// sixth the clicked area, the rest the map. The map screen sets the journey
// up, answers the travel time of every area, the icon rectangles, the hit
// test and the marker, and the click travels (the visible area forbids the
// save; the arrival is the screen's own record). Nothing may fault, leak or
// read past the map.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "fuzz/fuzz_game.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "screens/worldmap/ScreenWorldMap.h"

namespace {

constexpr size_t kTravelHead = 6;
constexpr uint32_t kTravelAreaLimit = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    if (nSize < kTravelHead || nSize > 0x100000)
        return 0;
    COstrelMesoth& app = fuzz_game::App();
    CGameArea& area = fuzz_game::ResetGame(-1);
    area.SetHeaderFlags(1);
    CVisGame& game = *app.GetObjectGame();
    static const std::vector<uint8_t> s_member = cre_writer::Write(cre_writer::Creature());
    auto* pMember = new CGameSprite(s_member.data(), uint32_t(s_member.size()), "fuzz member");
    game.AddCharacterToParty(pMember->GetId(), 0);

    int32_t nLink = 0;
    std::memcpy(&nLink, pInput, 4);
    const int32_t nDirection = pInput[4] & 0xF;
    std::vector<uint8_t> data(pInput + kTravelHead, pInput + nSize);
    CWorldMap& map = game.GetWorldMap();
    if (!map.ReadFromData(data.data(), uint32_t(data.size())) || map.GetPageCount() == 0)
        return 0;
    const uint32_t nAreas = map.GetAreaCount(0);
    game.GetGameMode().m_modeArea = nAreas > 0 ? map.GetArea(0, 0).m_resRef : CResRef();
    game.GetGameMode().m_nModeValue = nLink;

    CScreenWorldMap& screen = *app.GetWorldMapScreen();
    screen.SetupForTravel(1, nDirection, 1);
    for (uint32_t i = 0; i < nAreas && i < kTravelAreaLimit; i++) {
        (void)screen.GetTravelTime(int32_t(i));
        (void)screen.GetAreaIconRect(0, i);
    }
    for (const CPoint& pt : {CPoint(0, 0), CPoint(100, 80), CPoint(-50, 7000)})
        (void)screen.GetAreaAtPoint(pt);
    (void)screen.GetPartyMarkerPosition();
    screen.TravelToMapArea(nAreas > 0 ? int32_t(pInput[5] % nAreas) : 0);
    screen.EndTravel(0);
    return 0;
}

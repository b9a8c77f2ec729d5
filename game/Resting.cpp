// Resting: whether the party may rest or enter a store now.

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "screens/ScreenWorld.h"

namespace {

constexpr uint32_t kRestAllowed = 15358;
constexpr uint32_t kCannotRestNow = 10309;
constexpr uint32_t kPartyApart = 16457;
constexpr uint32_t kNoRestPermission = 17198;
constexpr uint32_t kNoRestHere = 16499;
constexpr int kRestPermission = 6;
// Members rest together within 512 pixels, y counting 4/3 (the view is
// seen at an angle).
constexpr int64_t kRestDistanceSquared = 262144;
constexpr uint16_t kRestfulAreaTypes = 0x1 | 0x20 | 0x80;

// A creature that counts for the party's whereabouts, or none.
struct CPlace {
    bool m_bResolved = false;
    const CGameSprite* m_pSprite = nullptr;  // counted: alive and in an area
};

CPlace Locate(int32_t nId, bool bInNoAreaCounts)
{
    CPlace place;
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0)
        return place;
    const auto* pSprite = dynamic_cast<const CGameSprite*>(pObject);
    if (pSprite == nullptr)
        return place;
    place.m_bResolved = true;
    if (pSprite->IsAlive() && (pSprite->GetArea() != nullptr || bInNoAreaCounts))
        place.m_pSprite = pSprite;
    return place;
}

// The party's whereabouts: the first counted creature gives the area (and,
// for members, the point) that the others are measured against.
class CPartyWhereabouts {
public:
    explicit CPartyWhereabouts(bool bMeasure) : m_bMeasure(bMeasure) {}

    // Adds a creature; bMember measures its distance when asked to.
    void Add(const CGameSprite& sprite, bool bMember)
    {
        m_bNobodyCounted = false;
        const CGameArea* pArea = sprite.GetArea();
        if (pArea == nullptr) {
            m_bApart = true;
            return;
        }
        if ((pArea->m_nAreaType & kRestfulAreaTypes) == 0)
            m_bTypeAllows = false;
        if (!m_bHaveReference) {
            m_bHaveReference = true;
            m_reference = pArea->GetResRef();
            m_ptReference = sprite.GetPos();
            return;
        }
        if (!(pArea->GetResRef() == m_reference)) {
            m_bApart = true;
            return;
        }
        if (m_bMeasure && bMember) {
            int64_t dx = int64_t(m_ptReference.x) - sprite.GetPos().x;
            int64_t dy = int64_t(m_ptReference.y) - sprite.GetPos().y;
            if (dx * dx + (16 * dy * dy) / 9 > kRestDistanceSquared)
                m_bApart = true;
        }
    }

    // The party members, then the creatures that travel with it, until
    // one is found apart. An id that does not resolve counts as apart;
    // dead creatures are passed over, and so are those in no area unless
    // bInNoAreaCounts (then they are apart).
    void Gather(const int32_t* pMembers, int nMembers, const CTypedPtrList<intptr_t>& followers, bool bInNoAreaCounts)
    {
        for (int n = 0; n < nMembers && !m_bApart; n++)
            AddId(pMembers[n], true, bInNoAreaCounts);
        for (POSITION pos = followers.GetHeadPosition(); pos != nullptr && !m_bApart;)
            AddId(int32_t(followers.GetNext(pos)), false, bInNoAreaCounts);
    }

    void AddId(int32_t nId, bool bMember, bool bInNoAreaCounts)
    {
        CPlace place = Locate(nId, bInNoAreaCounts);
        if (!place.m_bResolved)
            m_bApart = true;
        else if (place.m_pSprite != nullptr)
            Add(*place.m_pSprite, bMember);
    }

    bool m_bMeasure;
    bool m_bApart = false;
    bool m_bNobodyCounted = true;
    bool m_bTypeAllows = true;
    bool m_bHaveReference = false;
    CResRef m_reference;
    CPoint m_ptReference;
};

}  // namespace

bool CVisGame::CanRest(uint32_t& nStrref, uint8_t bInInn)
{
    nStrref = kCannotRestNow;
    CPartyWhereabouts party(true);
    party.Gather(m_partyMembers, m_nPartySize, m_creatures2, false);
    if (party.m_bNobodyCounted) {
        nStrref = kCannotRestNow;
        return false;
    }
    uint32_t nSaveRefusal = 0;
    if (!CanSaveGame(nSaveRefusal, true, bInInn != 0)) {
        nStrref = nSaveRefusal == 16501 ? 16500 : nSaveRefusal == 54401 ? 54404 : kCannotRestNow;
        return false;
    }
    if (party.m_bApart) {
        nStrref = kPartyApart;
        return false;
    }
    if (m_localPermissions.m_permissions[kRestPermission] == 0) {
        nStrref = kNoRestPermission;
        return false;
    }
    if (!party.m_bTypeAllows && bInInn == 0) {
        nStrref = kNoRestHere;
        return false;
    }
    nStrref = kRestAllowed;
    return true;
}

bool CVisGame::CanEnterStore(uint32_t& nStrref)
{
    CPartyWhereabouts party(false);
    party.Gather(m_partyMembers, m_nPartySize, m_creatures2, true);
    if (!CanSaveGame(nStrref, true, true)) {
        nStrref = nStrref == 16501 ? 20049 : nStrref == 16502 ? 261 : 10847;
        return false;
    }
    if (party.m_bApart) {
        nStrref = 20690;
        return false;
    }
    return true;
}

namespace {

constexpr uint32_t kRestPeriod = 36000;  // eight hours of 4500 ticks
constexpr uint16_t kRestAction = 96;
constexpr uint16_t kRestedTrigger = 147;

// The object rests: its rest action, then the rested trigger.
void TellRested(int32_t nId, bool bAction)
{
    if (bAction) {
        CScriptAction rest;
        rest.SetActionId(kRestAction);
        PostObjectMessage(new CMessageInsertAction(rest, nId, nId));
    }
    PostObjectMessage(new CMessageAddTrigger(CScriptTrigger(kRestedTrigger, 0), nId, nId));
}

void ShowWorldScreen()
{
    CEngine* pWorld = g_pOstrelMesoth->GetWorldScreen();
    CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
    if (pWorld != nullptr && pActive != nullptr && pActive != pWorld)
        pActive->SelectEngine(pWorld);
}

}  // namespace

uint8_t CVisGame::RequestRest(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    if (g_pOstrelMesoth == nullptr)
        return 0;
    if (RunDreamScripts()) {
        // The dream script's response comes first; no rest this time.
        ShowWorldScreen();
        return 0;
    }
    if (!g_pOstrelMesoth->GetNetwork().IsSessionOpen())
        return Rest(nDream, nQuality, bInn, bMovie, nCost);
    // The host's start or queue and the client's request are the screens'
    // and the session's; the request is taken.
    return 1;
}

uint8_t CVisGame::Rest(uint8_t, uint32_t, uint8_t, uint8_t, uint32_t)
{
    // One period: the area's interruption roll (skipped while the rest is
    // uninterruptible) and the healing come with the creatures' own rest.
    GetWorldTimer().AddGameTime(kRestPeriod);
    FeedbackEvent(kFeedbackRest, int32_t(kRestPeriod));
    for (int16_t n = 0; n < m_nPartySize; n++) {
        const int32_t nId = GetPartyMemberId(n);
        if (ResolveSprite(nId) != nullptr)
            TellRested(nId, true);
    }
    if (CGameArea* pVisible = GetVisibleArea())
        TellRested(pVisible->GetScriptRunnerId(), false);
    TellRested(m_nGameScriptRunner, false);
    for (POSITION pos = m_creatures2.GetHeadPosition(); pos != nullptr;)
        TellRested(int32_t(m_creatures2.GetNext(pos)), true);
    ShowWorldScreen();
    return 1;
}

// The menus' input walk. Every event is offered to a menu before the panels
// see it: first to the touches of its mouse button (a pan being dragged, a
// slider held), then down the control tree from the top-most control, as
// drawing lays it out. A control takes an event by answering true; the
// walk still visits every control, so what lies below sees the event too.

#include "ui/MenuInput.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "libsql/sql_text.h"
#include "ui/GameCursor.h"
#include "ui/Menu.h"
#include "ui/MenuRows.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

constexpr int32_t kEmbe = MenuTypeCode("EMBE"), kInse = MenuTypeCode("INSE"), kEnab = MenuTypeCode("ENAB"),
                  kButt = MenuTypeCode("BUTT"), kSlid = MenuTypeCode("SLID"), kEdit = MenuTypeCode("EDIT"),
                  kGrou = MenuTypeCode("GROU"), kIf = MenuTypeCode("IF"), kWind = MenuTypeCode("WIND"),
                  kStac = MenuTypeCode("STAC"), kView = MenuTypeCode("VIEW"), kPan = MenuTypeCode("PAN"),
                  kColo = MenuTypeCode("COLO"), kMosa = MenuTypeCode("MOSA"), kOld = MenuTypeCode("OLD"),
                  kText = MenuTypeCode("TEXT"), kCurs = MenuTypeCode("CURS");

constexpr int32_t kKeyReturn2 = 0x4000009E;  // SDL's second Return key
constexpr int32_t kKeyLeft = 0x40000050;
constexpr int32_t kBindings = 190;           // key bindings 0..189

const char kChildrenQuery[] = "SELECT id, controlTypes.id[type]^name, depth, stmt, @3 FROM controls SEARCH parent ?1 SORT -3;";

int32_t g_path[MENU_MAX_DEPTH];  // ids of the controls the walk is inside
int32_t g_nPath = 0;
bool g_bCapturing = false;

// One child row of the children query, read before the child acts.
struct CChild {
    int32_t nId;
    int32_t nCode;
    char szType[64];     // its type name, as touches keep it
    int32_t nDepth;
    int32_t nStatements;
    int32_t nRowIndex;   // @3 when the row was read
};

struct CStep {
    sql_database* db;
    int32_t nParentInstance;
    int32_t nInstance;
    int32_t nOwner;
    CMenuRect area;
    CMenuRect clip;
    const CMenuPoint* pPos;
    SDL_Event* pEvent;
};

int32_t ColumnInt(sql_database* db, int32_t nColumn)
{
    return nColumn >= 0 && nColumn < sql_columncount(db) ? sql_columnasint(db, nColumn) : 0;
}

bool Contains(const CMenuRect& r, const CMenuPoint* pPos)
{
    return pPos == nullptr || !pPos->bHas || MenuPointInRect(r, pPos->x, pPos->y);
}

bool IsHandledKind(uint32_t nType)
{
    switch (nType) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
    }
}

// The button, its parent and its grandparent, as far as the path reaches.
bool FireOnChain(sql_database* db, const char* pszEvent)
{
    const int32_t nIds = std::min(g_nPath, 3);
    return MenuFireEvent(db, g_path + g_nPath - nIds, nIds, pszEvent);
}

bool FireAlone(sql_database* db, int32_t nId, const char* pszEvent)
{
    return MenuFireEvent(db, &nId, 1, pszEvent);
}

bool Children(const CStep& s, const CChild& c, const CMenuRect& area, const CMenuRect& clip)
{
    return MenuHandlePointer(s.db, c.nId, s.nInstance, s.nOwner, area, clip, s.pPos, s.pEvent);
}

bool Window(const CStep& s, const CChild& c)
{
    bool bTaken = false;
    MenuForEachRow(s.db, c.nStatements, [&](int32_t nRow) {
        sql_database* db = s.db;
        const int32_t nColumns = sql_columncount(db);
        if (nColumns < 2)
            return;
        const int64_t w = nColumns >= 3 ? sql_columnasint(db, 2) : 0;
        const int64_t h = nColumns >= 4 ? sql_columnasint(db, 3) : 0;
        const CMenuRect area = MenuWindowRect(s.area, sql_columnasint(db, 0), sql_columnasint(db, 1), nColumns, w, h);
        const CMenuRect visible = MenuIntersectRect(area, s.clip);
        if (MenuRectEmpty(visible) || !Contains(visible, s.pPos))
            return;
        MenuSetRowIndex(db, nRow);
        bTaken |= Children(s, c, area, visible);
    });
    sql_bindint(s.db, -3, c.nRowIndex);
    return bTaken;
}

bool Stack(const CStep& s, const CChild& c)
{
    bool bTaken = false;
    if (!MenuStartQuery(s.db, "SELECT y,h FROM stacks SEARCH control ?1 WHERE index==@3 AND parent = ?2;", c.nId,
                        s.nParentInstance))
        return false;
    while (sql_query(s.db, nullptr) != 0) {
        const CMenuRect occurrence{s.area.x, sql_columnasint(s.db, 0), s.area.w, sql_columnasint(s.db, 1)};
        const CMenuRect part = MenuIntersectRect(occurrence, s.clip);
        if (!MenuRectEmpty(part) && Contains(part, s.pPos))
            bTaken |= Children(s, c, occurrence, part);
    }
    return bTaken;
}

bool Pan(const CStep& s, const CChild& c)
{
    sql_database* db = s.db;
    const SDL_Event& event = *s.pEvent;
    const uint8_t nButton = MenuEventButton(event);
    bool bTaken = false;
    MenuForEachRow(db, c.nStatements, [&](int32_t) {
        sql_bindint(db, -1, s.nInstance);
        if (!MenuStartQuery(db, "SELECT x AS panx, y AS pany, width, height FROM views SEARCH instance .viewport;"))
            return;
        while (sql_query(db, nullptr) != 0) {
            const bool bWider = ColumnInt(db, 2) > s.area.w, bTaller = ColumnInt(db, 3) > s.area.h;
            if (event.type == SDL_MOUSEWHEEL && bTaller) {
                bTaken = true;
                if (MenuStartQuery(db, "UPDATE views SET y=y+?1 SEARCH instance .viewport;",
                                   MenuClampInt(int64_t(event.wheel.y) * 10)))
                    MenuStepToEnd(db);
                FireAlone(db, c.nId, "OnDrag");
                continue;
            }
            const bool bPos = s.pPos != nullptr && s.pPos->bHas;
            if (event.type == SDL_MOUSEMOTION && nButton != 0 && bPos && (bWider || bTaller) &&
                MenuStartQuery(db,
                               "UPDATE touches SET instance=@1, user=.viewport, type=$2, control=?3 WHERE touch = ?1 "
                               "AND (abs(x-?4) > 4 OR abs(y-?5) > 4);",
                               int32_t(nButton), c.szType, c.nId, s.pPos->x, s.pPos->y))
                MenuStepToEnd(db);
            const bool bChild = Children(s, c, s.area, s.clip);
            bTaken |= bChild;
            if (!bChild && event.type == SDL_MOUSEBUTTONDOWN && bPos && (bWider || bTaller)) {
                bTaken = true;
                InsertTouch(db, *s.pPos, nButton, c.szType, c.nId);
                if (MenuStartQuery(db, "UPDATE touches SET user=.viewport SEARCH instance @1;"))
                    MenuStepToEnd(db);
            }
        }
    });
    return bTaken;
}

bool Button(const CStep& s, const CChild& c)
{
    sql_database* db = s.db;
    const SDL_Event& event = *s.pEvent;
    const bool bPos = s.pPos != nullptr && s.pPos->bHas;
    switch (event.type) {
    case SDL_KEYDOWN: {
        const int32_t nKey = event.key.keysym.sym;
        return (nKey == SDLK_ESCAPE || nKey == SDLK_RETURN || nKey == kKeyReturn2) && FireOnChain(db, "OnEsc");
    }
    case SDL_MOUSEBUTTONDOWN:
        if (bPos)
            InsertTouch(db, *s.pPos, MenuEventButton(event), c.szType, c.nId);
        FireOnChain(db, "OnDown");
        MenuInvalidateArea(s.area);
        return true;
    case SDL_MOUSEBUTTONUP: {
        bool bTaken = false;
        if (!MenuStartQuery(db, "SELECT instance, x-?2 AS x,y-?3 AS y FROM touches WHERE touch==?1;",
                            int32_t(MenuEventButton(event)), s.area.x, s.area.y))
            return false;
        while (sql_query(db, nullptr) != 0) {
            if (sql_columnasint(db, 0) != s.nInstance)
                continue;
            bTaken |= FireOnChain(db, "OnUp");
            MenuInvalidateArea(s.area);
        }
        return bTaken;
    }
    default: return false;
    }
}

bool Slider(const CStep& s, const CChild& c)
{
    const SDL_Event& event = *s.pEvent;
    const bool bPos = s.pPos != nullptr && s.pPos->bHas;
    if (event.type == SDL_MOUSEBUTTONDOWN && bPos) {
        InsertTouch(s.db, *s.pPos, MenuEventButton(event), c.szType, c.nId);
        if (MenuStartQuery(s.db, "UPDATE touches SET user=.viewport SEARCH instance @1;"))
            MenuStepToEnd(s.db);
        return true;
    }
    if (event.type == SDL_MOUSEMOTION && MenuEventButton(event) != 0 && !bPos) {
        FireAlone(s.db, c.nId, "OnDrag");
        return true;
    }
    return false;
}

// The columns named EDIT+TEXT and EDIT+CURS of the current row, -1 when absent.
void EditColumns(sql_database* db, int32_t* pnText, int32_t* pnCursor)
{
    *pnText = *pnCursor = -1;
    for (int32_t k = 0; k < sql_columncount(db); k++) {
        const char* pszName = sql_columnname(db, k);
        if (pszName == nullptr || strlen(pszName) < 8 || sql_keywordcode(pszName) != kEdit)
            continue;
        const int32_t nNext = sql_keywordcode(pszName + 4);
        if (nNext == kText)
            *pnText = k;
        else if (nNext == kCurs)
            *pnCursor = k;
    }
}

void Edit(const CStep& s, const CChild& c)
{
    sql_database* db = s.db;
    const SDL_Event& event = *s.pEvent;
    MenuForEachRow(db, c.nStatements, [&](int32_t) {
        int32_t nTextColumn, nCursorColumn;
        EditColumns(db, &nTextColumn, &nCursorColumn);
        if (nTextColumn < 0)
            return;  // edits nothing
        const char* pszText = sql_columnastext(db, nTextColumn);
        int32_t nCursor = nCursorColumn >= 0 ? sql_columnasint(db, nCursorColumn) : -1;
        // A cursor the theme left outside the text stays on it.
        nCursor = std::clamp(nCursor, 0, Utf8Length(pszText));
        char szBuffer[MENU_EDIT_SIZE];
        bool bTell = false;
        if (event.type == SDL_KEYDOWN)
            bTell = EditTextApplyKey(szBuffer, sizeof szBuffer, &pszText, &nCursor, "", event.key.keysym.sym);
        else if (event.type == SDL_TEXTINPUT)
            bTell = EditTextApplyKey(szBuffer, sizeof szBuffer, &pszText, &nCursor, event.text.text, 0);
        else if (event.type == SDL_MOUSEBUTTONDOWN && s.pPos != nullptr && s.pPos->bHas) {
            InsertTouch(db, *s.pPos, MenuEventButton(event), c.szType, c.nId);
            SDL_StartTextInput();
        }
        if (!bTell || !MenuStartQuery(db, "SELECT $1 AS edittext, ?2 AS editcursor;", pszText, nCursor))
            return;
        if (sql_query(db, nullptr) != 0) {
            FireAlone(db, c.nId, "update");
            sql_endquery(db);
        }
    });
}

bool Act(const CStep& s, const CChild& c)
{
    const uint32_t nType = s.pEvent->type;
    switch (c.nCode) {
    case kEmbe:
        return s.nOwner != -1 &&
               MenuHandlePointer(s.db, s.nOwner, s.nInstance, -1, s.area, s.clip, s.pPos, s.pEvent);
    case kInse: {
        bool bTaken = false;
        MenuForEachRow(s.db, c.nStatements, [&](int32_t) {
            const int32_t nColumn = sql_columnindex(s.db, "template");
            const int32_t nTemplate = ColumnInt(s.db, nColumn >= 0 ? nColumn : 0);
            if (nTemplate >= 0)
                bTaken |= MenuHandlePointer(s.db, nTemplate, s.nInstance, c.nId, s.area, s.clip, s.pPos, s.pEvent);
        });
        return bTaken;
    }
    case kEnab:
    case kIf: {
        bool bTaken = false;
        MenuForEachRow(s.db, c.nStatements, [&](int32_t) {
            if (ColumnInt(s.db, 0) != 0)
                bTaken |= Children(s, c, s.area, s.clip);
        });
        return bTaken;
    }
    case kGrou: {
        bool bTaken = false;
        MenuForEachRow(s.db, c.nStatements, [&](int32_t) { bTaken |= Children(s, c, s.area, s.clip); });
        return bTaken;
    }
    case kColo: return Children(s, c, s.area, s.clip);
    case kWind: return Window(s, c);
    case kStac: return Stack(s, c);
    case kView: {
        bool bTaken = false;
        MenuForEachRow(s.db, c.nStatements, [&](int32_t) {
            const CMenuRect part = MenuIntersectRect(s.area, s.clip);
            if (!MenuRectEmpty(part))
                bTaken |= Children(s, c, s.area, part);
        });
        return bTaken;
    }
    case kPan: return Pan(s, c);
    case kMosa: return nType == SDL_MOUSEBUTTONDOWN || nType == SDL_MOUSEBUTTONUP;
    case kButt: return Button(s, c);
    case kSlid: {
        // Its row names the view it moves (.viewport): act once per row.
        if (c.nStatements == 0)
            return Slider(s, c);
        bool bTaken = false;
        MenuForEachRow(s.db, c.nStatements, [&](int32_t) { bTaken |= Slider(s, c); });
        return bTaken;
    }
    case kEdit: Edit(s, c); return false;
    case kOld: ForwardEventToOldControl(s.db, c.nStatements, s.area, s.clip, s.pPos, s.pEvent); return false;
    default: return false;
    }
}

void WriteKeymap(uint32_t nKey, const char* pszSection, const char* pszName, int64_t nIndex)
{
    // A theme's number that does not name a binding must not wrap onto one.
    if (nIndex < 0 || nIndex >= kBindings || g_pOstrelMesoth == nullptr || g_pOstrelMesoth->GetObjectGame() == nullptr)
        return;
    g_pOstrelMesoth->GetObjectGame()->WriteKeymapEntry(nKey, CString(pszSection), CString(pszName), int16_t(nIndex));
}

void CaptureKey(sql_database* db, int32_t nKey)
{
    if (!MenuStartQuery(db, "SELECT id, ini_name, keybinding_categories.id[keybinding_category_id]^ini_name FROM "
                            "keybindings SEARCH id gui.key['keybinding'].value;"))
        return;
    if (sql_query(db, nullptr) == 0)
        return;
    const int32_t nId = sql_columnasint(db, 0);
    const CString strName(sql_columnastext(db, 1)), strSection(sql_columnastext(db, 2));
    sql_endquery(db);
    const CString strKey(SDL_GetKeyName(SDL_Keycode(nKey)));
    const int64_t nIndex = int64_t(nId) - 1;
    if (MenuStartQuery(db,
                       "SELECT name AS conflict_name_id, ini_name, "
                       "keybinding_categories.id[keybinding_category_id]^ini_name, binding FROM keybindings "
                       "SEARCH key $1 WHERE id != ?2;",
                       static_cast<const char*>(strKey), nId)) {
        while (sql_query(db, nullptr) != 0) {
            const CString strOther(sql_columnastext(db, 1)), strOtherSection(sql_columnastext(db, 2));
            const int64_t nBinding = sql_columnasint(db, 3);
            if (MenuStartQuery(db, "global('keybinding_conflict', .conflict_name_id);"))
                MenuStepToEnd(db);
            WriteKeymap(0, strOtherSection, strOther, nBinding);
        }
    }
    if (MenuStartQuery(db, "UPDATE keybindings SET key = '', binding = 0 SEARCH key $1;",
                       static_cast<const char*>(strKey)))
        MenuStepToEnd(db);
    if (nKey == SDLK_ESCAPE) {
        if (MenuStartQuery(db, "UPDATE keybindings SET key = '', binding = 0 SEARCH id ?1;", nId))
            MenuStepToEnd(db);
        WriteKeymap(0, strSection, strName, nIndex);
    } else {
        WriteKeymap(uint32_t(nKey), strSection, strName, nIndex);
        if (nIndex >= 0 && nIndex < kBindings && g_pOstrelMesoth != nullptr &&
            g_pOstrelMesoth->GetObjectGame() != nullptr)
            g_pOstrelMesoth->GetObjectGame()->SetKeymapEntry(uint32_t(nKey), int16_t(nIndex));
    }
    if (MenuStartQuery(db, "global('keybinding', 0);"))
        MenuStepToEnd(db);
}

// The touches of the event's button: a dragged pan moves its view, a held
// slider hears the motion. Sets *pbTouched when a touch exists.
bool HandleTouches(sql_database* db, int32_t nMenu, const SDL_Event& event, const CMenuPoint& pos,
                   const CMenuRect& area, bool* pbTouched)
{
    const uint8_t nButton = MenuEventButton(event);
    bool bTaken = false;
    if (!MenuStartQuery(db, "SELECT type, instance, control, user,x,y FROM touches WHERE touch==?1;", int32_t(nButton)))
        return false;
    while (sql_query(db, nullptr) != 0) {
        *pbTouched = true;
        const char* pszType = sql_columnastext(db, 0);
        const int32_t nCode = pszType != nullptr ? sql_keywordcode(pszType) : 0;
        const int32_t nInstance = sql_columnasint(db, 1), nControl = sql_columnasint(db, 2);
        const int32_t nUser = sql_columnasint(db, 3);
        sql_bindint(db, -1, nInstance);
        if (nCode == kPan && event.type == SDL_MOUSEMOTION) {
            bTaken = true;
            if (MenuStartQuery(db, "UPDATE views SET x=x+?1, y=y+?2 SEARCH instance ?3;", event.motion.xrel,
                               event.motion.yrel, nUser))
                MenuStepToEnd(db);
            FireAlone(db, nControl, "OnDrag");
        } else if (nCode == kSlid && event.type == SDL_MOUSEMOTION) {
            bTaken = true;
            const int32_t dx = MenuClampInt(int64_t(pos.x) - sql_columnasint(db, 4));
            const int32_t dy = MenuClampInt(int64_t(pos.y) - sql_columnasint(db, 5));
            if (!MenuStartQuery(db, "SELECT ?1 AS dx, ?2 AS dy, ?3 AS viewport, ?4 AS control;", dx, dy, nUser,
                                nInstance))
                continue;
            if (sql_query(db, nullptr) != 0) {
                SDL_Event copy = event;
                MenuHandlePointer(db, nMenu, MenuGetRootInstance(), -1, area, area, nullptr, &copy);
                sql_endquery(db);
            }
        } else if (nCode == kSlid && event.type == SDL_MOUSEBUTTONUP) {
            bTaken = true;
        }
    }
    return bTaken;
}

}  // namespace

uint8_t MenuEventButton(const SDL_Event& event)
{
    uint8_t nByte;
    memcpy(&nByte, reinterpret_cast<const uint8_t*>(&event) + offsetof(SDL_MouseButtonEvent, button), 1);
    return nByte;
}

CMenuPoint ScaleWindowPoint(int32_t x, int32_t y)
{
    // Before a window exists the points are taken as they come.
    if (g_pVidMode == nullptr || g_pVidMode->m_nWindowWidth <= 0 || g_pVidMode->m_nWindowHeight <= 0)
        return CMenuPoint{true, x, y};
    const CPoint pt = g_pVidMode->WindowToUI(x, y);
    return CMenuPoint{true, pt.x, pt.y};
}

CMenuPoint GetEventPosition(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: return ScaleWindowPoint(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return ScaleWindowPoint(event.button.x, event.button.y);
    default: return CMenuPoint{};
    }
}

void InsertTouch(sql_database* db, const CMenuPoint& pos, uint8_t nButton, const char* pszType, int32_t nControl)
{
    if (MenuStartQuery(db, "INSERT INTO touches(x,y,instance,touch,type,control) VALUES(?1,?2,@1,?3,$4,?5);", pos.x,
                       pos.y, int32_t(nButton), pszType, nControl))
        MenuStepToEnd(db);
}

bool MenuFireEvent(sql_database* db, const int32_t* pIds, int32_t nIds, const char* pszEvent)
{
    int32_t nType = -1;
    if (MenuStartQuery(db, "SELECT id FROM controlTypes SEARCH name $1;", pszEvent) && sql_query(db, nullptr) != 0) {
        nType = sql_columnasint(db, 0);
        sql_endquery(db);
    }
    if (nType == -1)
        return false;  // no script names such a block
    for (int32_t k = nIds - 1; k >= 0; k--) {
        bool bRan = false;
        if (!MenuStartQuery(db, "SELECT stmt FROM controls SEARCH parent ?1 WHERE type == ?2;", pIds[k], nType))
            continue;
        while (sql_query(db, nullptr) != 0) {
            bRan = true;
            MenuForEachRow(db, sql_columnasint(db, 0), [](int32_t) {});
        }
        if (bRan)
            return true;
    }
    return false;
}

void ForwardEventToOldControl(sql_database* db, int32_t nStatements, const CMenuRect& area, const CMenuRect& clip,
                              const CMenuPoint* pPos, SDL_Event* pEvent)
{
    (void)area, (void)clip;
    if (pPos == nullptr || !pPos->bHas || g_pOstrelMesoth == nullptr)
        return;
    auto* pScreen = dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine());
    if (pScreen == nullptr)
        return;
    const uint8_t nButton = MenuEventButton(*pEvent);
    MenuForEachRow(db, nStatements, [&](int32_t) {
        CUIPanel* pPanel = pScreen->GetManager()->GetPanel(uint32_t(ColumnInt(db, 0)));
        CUIControlBase* pControl = pPanel != nullptr ? pPanel->GetControl(uint32_t(ColumnInt(db, 1))) : nullptr;
        if (pControl == nullptr)
            return;  // the row names no control: skipped
        const CPoint pt(int32_t(int64_t(pPos->x) - pPanel->GetPosition().x),
                        int32_t(int64_t(pPos->y) - pPanel->GetPosition().y));
        switch (pEvent->type) {
        case SDL_MOUSEMOTION:
            if (pControl->IsActive() && pControl->IsOver(pt))
                pControl->OnMouseMove(pt);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (nButton == 1)
                pControl->OnLButtonDown(pt);
            else if (nButton == 2)
                pControl->OnRButtonDown(pt);
            break;
        case SDL_MOUSEBUTTONUP:
            if (nButton == 1)
                pControl->OnLButtonUp(pt);
            else if (nButton == 2)
                pControl->OnRButtonUp(pt);
            break;
        default: break;
        }
    });
}

bool MenuHandlePointer(sql_database* db, int32_t nParent, int32_t nParentInstance, int32_t nOwner,
                       const CMenuRect& area, const CMenuRect& clip, const CMenuPoint* pPos, SDL_Event* pEvent)
{
    // The path holds 64 ids: a deeper menu (or a template that instances
    // its own ancestor) is not descended further, as drawing stops.
    if (g_nPath >= MENU_MAX_DEPTH)
        return false;
    sql_bindint(db, -2, nParent);
    if (!MenuStartQuery(db, kChildrenQuery, nParent))
        return false;
    bool bTaken = false;
    while (sql_query(db, nullptr) != 0) {
        CChild child;
        child.nId = sql_columnasint(db, 0);
        const char* pszType = sql_columnastext(db, 1);
        child.nCode = pszType != nullptr ? sql_keywordcode(pszType) : 0;
        snprintf(child.szType, sizeof child.szType, "%s", pszType != nullptr ? pszType : "");
        child.nDepth = sql_columnasint(db, 2);
        child.nStatements = sql_columnasint(db, 3);
        child.nRowIndex = sql_columnasint(db, 4);
        const int32_t nInstance =
            MenuChildInstance(nParentInstance, child.nDepth, child.nRowIndex, child.nId, child.nStatements);
        sql_bindint(db, -1, nInstance);
        sql_bindint(db, -4, child.nId);
        g_path[g_nPath++] = child.nId;
        const bool bChild = Act(CStep{db, nParentInstance, nInstance, nOwner, area, clip, pPos, pEvent}, child);
        --g_nPath;
        // A colour's children answer in place of the siblings before it.
        bTaken = child.nCode == kColo ? bChild : (bTaken || bChild);
        sql_bindint(db, -2, nParent);
    }
    sql_bindint(db, -1, nParentInstance);
    sql_bindint(db, -4, nParent);
    return bTaken;
}

bool MenuHandleInput(sql_database* db, int32_t nMenu, SDL_Event* pEvent, int32_t x, int32_t y, int32_t nWidth,
                     int32_t nHeight)
{
    if (db == nullptr || pEvent == nullptr)
        return false;
    if (g_bCapturing) {
        if (pEvent->type == SDL_KEYUP) {
            CaptureKey(db, pEvent->key.keysym.sym);
            g_bCapturing = false;
        }
        return true;
    }
    const CMenuRect area{x, y, nWidth, nHeight};
    const CMenuPoint pos = GetEventPosition(*pEvent);
    bool bTouched = false;
    bool bTaken = HandleTouches(db, nMenu, *pEvent, pos, area, &bTouched);
    if (!bTaken && IsHandledKind(pEvent->type))
        bTaken = MenuHandlePointer(db, nMenu, MenuGetRootInstance(), -1, area, area, &pos, pEvent);
    if (bTouched && pEvent->type == SDL_MOUSEBUTTONUP) {
        bTaken = true;
        if (MenuStartQuery(db, "DELETE FROM touches WHERE touch == ?1;", int32_t(MenuEventButton(*pEvent))))
            MenuStepToEnd(db);
        MenuInvalidateArea(area);
    }
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetPressed(pEvent->type == SDL_MOUSEBUTTONDOWN);
    return bTaken;
}

void MenuStartCapture()
{
    g_bCapturing = true;
}

bool MenuIsCapturing()
{
    return g_bCapturing;
}

int32_t Utf8CopyRange(char* pDest, int32_t nSize, const char* pszSource, int32_t nFirst, int32_t nEnd)
{
    const char* pAt = pszSource;
    int32_t nIndex = 0;
    for (; nIndex < nFirst && *pAt != '\0'; nIndex++)
        if (sql_utf8next(&pAt) == 0)
            break;
    int32_t nUsed = 0;
    while (*pAt != '\0' && (nEnd < 0 || nIndex < nEnd)) {
        const char* pNext = pAt;
        if (sql_utf8next(&pNext) == 0)
            break;
        const int32_t nBytes = int32_t(pNext - pAt);
        if (nUsed + nBytes > nSize - 1)
            break;  // the room ends: whole characters only
        memcpy(pDest + nUsed, pAt, size_t(nBytes));
        nUsed += nBytes;
        pAt = pNext;
        nIndex++;
    }
    if (nSize > 0)
        pDest[nUsed] = '\0';
    return int32_t(pAt - pszSource);
}

int32_t Utf8Length(const char* pszText)
{
    int32_t n = 0;
    while (*pszText != '\0' && sql_utf8next(&pszText) != 0)
        n++;
    return n;
}

bool EditTextApplyKey(char* pBuffer, int32_t nSize, const char** ppszText, int32_t* pnCursor, const char* pszInsert,
                      int32_t nKey)
{
    const char* pszText = *ppszText;
    const int32_t nCursor = *pnCursor;
    if ((nKey == SDLK_BACKSPACE || nKey == kKeyLeft) && nCursor <= 0)
        return false;
    int32_t nUsed = 0;
    auto Append = [&](const char* pszFrom, int32_t nFirst, int32_t nEnd) {
        Utf8CopyRange(pBuffer + nUsed, nSize - nUsed, pszFrom, nFirst, nEnd);
        nUsed += int32_t(strlen(pBuffer + nUsed));
    };
    if (nKey == 0) {
        Append(pszText, 0, nCursor);
        Append(pszInsert, 0, -1);
        Append(pszText, nCursor, -1);
        *pnCursor = nCursor + 1;
    } else if (nKey == SDLK_BACKSPACE) {
        Append(pszText, 0, nCursor - 1);
        Append(pszText, nCursor, -1);
        *pnCursor = nCursor - 1;
    } else {
        Append(pszText, 0, -1);
        if (nKey == kKeyLeft)
            *pnCursor = nCursor - 1;
    }
    *ppszText = pBuffer;
    return true;
}

#pragma once

// The entries the world screen's message window shows, read back from the
// text area that receives them. A suite without the world screen's panel
// file gives it a small window first: panel 4 with text area 3 placed by
// the program (no font, so only a line break ends a line) and the game in
// progress, since lines reach the window only then.

#include <vector>

#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace message_lines {

// One entry as its first line holds it; the text of all its lines.
struct CShownEntry {
    POSITION m_pos = nullptr;
    CString m_strName;
    CString m_strText;
    uint32_t m_nNameColor = 0;
    uint32_t m_nTextColor = 0;
    int32_t m_nMarker = -1;
};

// The area receiving messages now: the screen's, else control 3 of panel 4.
inline CUIControlTextDisplay* Area(CScreenWorld& world)
{
    if (CUIControlTextDisplay* pText = world.GetMessageText())
        return pText;
    CUIPanel* pPanel = world.GetManager()->GetPanel(CScreenWorld::kMessagePanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(CScreenWorld::kMessageControl))
                             : nullptr;
}

// Panel 4 and its text area when the screen has no panel 4; the game in
// progress either way.
inline CUIControlTextDisplay* GiveWindow(CScreenWorld& world, CVisGame& game)
{
    game.SetGameLoaded(1);
    if (world.GetManager()->GetPanel(CScreenWorld::kMessagePanel) == nullptr) {
        auto* pPanel = new CUIPanel(world.GetManager(), CScreenWorld::kMessagePanel, CPoint(0, 0), CSize(300, 200));
        auto* pText = new CUIControlTextDisplay(pPanel, CScreenWorld::kMessageControl);
        // A line a pixel high: 200 lines fit before the view scrolls.
        pText->SetSize(CSize(300, 200));
        pText->SetMaxLines(200);
        pPanel->AddControl(pText);
        world.GetManager()->AddPanel(pPanel);
    }
    return Area(world);
}

inline std::vector<CShownEntry> Shown(CScreenWorld& world)
{
    std::vector<CShownEntry> entries;
    const CUIControlTextDisplay* pText = Area(world);
    CShownEntry entry;
    for (int32_t n = 0; pText != nullptr && pText->GetEntryText(n, entry.m_strName, entry.m_strText); n++) {
        entry.m_pos = pText->GetEntryPosition(n);
        const CUITextDisplayLine* pFirst = pText->GetLineAt(entry.m_pos);
        entry.m_nNameColor = pFirst->m_rgbNameColor;
        entry.m_nTextColor = pFirst->m_rgbTextColor;
        entry.m_nMarker = pFirst->m_nMarker;
        entries.push_back(entry);
    }
    return entries;
}

// Every entry goes, as at a new game.
inline void Clear(CScreenWorld& world)
{
    if (CUIControlTextDisplay* pText = Area(world))
        pText->RemoveAll();
}

}  // namespace message_lines

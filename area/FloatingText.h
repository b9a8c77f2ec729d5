#pragma once

// A text floating over a point of an area for a while: an area object of
// its own (a plain object, type 0), in the object table and in one of the
// area's lists that scripts never search. Its tick counts its time down; at
// 0 it leaves the area, frees its id and deletes itself. The area draws it
// over everything else of the view, in the font "FLOATTXT" in white.

#include <cstdint>
#include <memory>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "script/GameObject.h"

class CGameArea;
class CVidFont;

// The removal shared by area objects that live for a while: the object
// leaves its area, its id is freed and it is deleted.
void AreaObject_RemoveFromArea(CGameObject* pObject);

class CGameFloatingText : public CGameObject {
public:
    // The list of the area it stands in.
    static constexpr uint8_t kListType = 3;
    static constexpr uint32_t kColour = 0xFFFFFF;  // drawn in white

    // Registers the text and puts it into the area at the point (IsBuilt
    // false, and nothing in the area, when no id is free: the caller
    // deletes it then). Times are ticks; with bTimeAsGiven 0 the time is
    // (lines + 1) x nTime.
    CGameFloatingText(CGameArea* pArea, const CPoint& pt, int32_t nHeight, int32_t nTime, int32_t nSecondTime,
                      const CString& strText, uint8_t bTimeAsGiven);
    ~CGameFloatingText() override;
    bool IsBuilt() const { return GetId() != -1; }
    // Replaces the text, its place and its times as the constructor sets them.
    void SetText(const CPoint& pt, int32_t nHeight, int32_t nTime, int32_t nSecondTime, const CString& strText,
                 uint8_t bTimeAsGiven);
    // One tick less; the last one removes it (AreaObject_RemoveFromArea).
    void AIUpdate() override;
    // Nothing of it is kept when time passes at once.
    bool PassTime(uint32_t nTicks) override;
    // Its lines, each centred on its point, the last one ending its height
    // above the point; cut to the view's zoomed rectangle.
    void Render(CGameArea* pArea, CVistaron* pView) override;

    const CString& GetText() const { return m_strText; }
    int32_t GetTime() const { return m_nTime; }
    int32_t GetSecondTime() const { return m_nSecondTime; }
    int32_t GetHeight() const { return m_nHeight; }

private:
    CString m_strText;         // the text, lines split at '\n'
    int32_t m_nHeight = 0;     // height over its point, pixels
    int32_t m_nTime = 0;       // ticks left
    int32_t m_nSecondTime = 0; // kept beside it for the drawing
    std::unique_ptr<CVidFont> m_pFont; // chosen at the first draw; owned
};

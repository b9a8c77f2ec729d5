#pragma once

// The control classes of the record screen's point-allotment panels: the
// level-up panel's Done, text toggle and way to the ability choice, the
// auto-repeat plus and minus buttons of panels 3, 7 and 15, their
// proficiency stars, row hotspots and scroll bars.

#include <cstdint>

#include "ui/UIControlButton.h"
#include "ui/UIControlHotspot.h"
#include "ui/UIControlScrollBar.h"

// Panel 3 control 126: on to the high-level-ability choice.
class CUIControlButtonRecordP3C126 : public CUIControlButton {
public:
    CUIControlButtonRecordP3C126(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Panel 3, proficiency plus (odd ids) and minus (even ids), 1-14.
class CUIControlButtonRepeatRecordP3C1 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatRecordP3C1(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnRepeat() override;
};

// Panel 3, thief-skill plus (odd ids) and minus (even ids), 17-24.
class CUIControlButtonRepeatRecordP3C17 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatRecordP3C17(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override;
    void OnRepeat() override;
};

// Panel 7, thief-skill plus and minus: 9 and 10, 16 and 17, 18 and 19, 20
// and 21.
class CUIControlButtonRepeatRecordP7C9 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatRecordP7C9(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override;
    void OnRepeat() override;
};

// Panel 15, second-class proficiency plus (even ids) and minus (odd ids),
// 50-65.
class CUIControlButtonRepeatRecordP15C50 : public CUIControlButtonRepeat {
public:
    CUIControlButtonRepeatRecordP15C50(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override;
    void OnRepeat() override;
};

// One proficiency star: drawn when its place in the row is below the
// creature's value of that proficiency.
class CUIControlButtonImageRecordP3C48 : public CUIControlButton {
public:
    CUIControlButtonImageRecordP3C48(CUIPanel* pPanel, const CUIControlRecord& record);
    bool OnLButtonDown(const CPoint& pt) override { (void)pt; return false; }
    void OnLButtonUp(const CPoint& pt) override { (void)pt; }
    bool Render(bool bForce) override;
    // Whether the star is lit now.
    bool IsLit() const;
};
class CUIControlButtonRecordP15C0 : public CUIControlButtonImageRecordP3C48 {
public:
    CUIControlButtonRecordP15C0(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlButtonImageRecordP3C48(pPanel, record)
    {
    }
    // Redraws over four times the frames of an ordinary redraw.
    void InvalidateRect(const CRect* pRect = nullptr) override;
};

// The row hotspots (classes of the UI framework, their bodies here) show a
// proficiency's or a skill's description.

// The scroll bars of the allotment lists: each moves a first row of the
// screen and refreshes the popup.
class CUIControlScrollBarRecordAllotment : public CUIControlScrollBar {
public:
    CUIControlScrollBarRecordAllotment(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnScroll() override;
    void OnScrollUp(int32_t nAmount = 1) override;
    void OnScrollDown(int32_t nAmount = 1) override;
    void PageUp(int32_t nLines) override;
    void PageDown(int32_t nLines) override;

private:
    void Move(int32_t nDelta);
};
#define OSTREL_RECORD_ALLOTMENT_BAR(T)                                                                    \
    class T : public CUIControlScrollBarRecordAllotment {                                                \
    public:                                                                                                \
        using CUIControlScrollBarRecordAllotment::CUIControlScrollBarRecordAllotment;                     \
    };
OSTREL_RECORD_ALLOTMENT_BAR(CUIControlScrollBarRecordP3C108)
OSTREL_RECORD_ALLOTMENT_BAR(CUIControlScrollBarRecordP3C109)
OSTREL_RECORD_ALLOTMENT_BAR(CUIControlScrollBarRecordP7C26)
OSTREL_RECORD_ALLOTMENT_BAR(CUIControlScrollBarRecordP15C78)
#undef OSTREL_RECORD_ALLOTMENT_BAR

void RegisterRecordLevelUpControlClasses();

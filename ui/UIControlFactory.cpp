#include "ui/UIControlFactory.h"

#include "ui/UIControl.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlSlider.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// A branch entry: a panel id and the control ids below nFirstGeneric that
// get a screen class (none exists yet, so they get nothing).
struct CPanelEntry {
    uint32_t nPanel;
    uint32_t nFirstGeneric;
};

// The side-panel screens' shared panels: the screen tabs on panel 0, the
// party portraits on panel 1.
constexpr CPanelEntry kSidePanels[] = {{0, 10}, {1, 6}};

bool NameIs(const CUIPanel* pPanel, const char* pszName)
{
    // Names compare without regard to case, over the whole name.
    const CUIManager* pManager = pPanel->GetManager();
    return pManager != nullptr && pManager->GetPanelFileName() == pszName;
}

}  // namespace

CUIControlBase* CreateGenericControl(CUIPanel* pPanel, const CUIControlRecord& record)
{
    switch (record.GetType()) {
    case CUIControlBase::kTypeButton:
        return new CUIControlButton(pPanel, record, CUIControlButton::kClickLeft, 0);
    case CUIControlBase::kTypeSlider:
        return new CUIControlSlider(pPanel, record);
    case CUIControlBase::kTypeEdit:
        return new CUIControlEdit(pPanel, record, false);
    case CUIControlBase::kTypeTextArea:
        return new CUIControlTextDisplay(pPanel, record, true);
    case CUIControlBase::kTypeLabel:
        return new CUIControlLabel(pPanel, record);
    case CUIControlBase::kTypeScrollBar:
        return new CUIControlScrollBar(pPanel, record);
    default:
        return nullptr;
    }
}

CUIControlBase* CreateScreenControl(CUIPanel* pPanel, const CUIControlRecord& record)
{
    // A label by its id reads a label's fields whatever the record's type:
    // a shorter record (types 1 and 4 read only the header) makes nothing.
    if (record.GetId() >= CUIControlRecord::kFirstLabelId)
        return record.m_nLength >= CUIControlLabel::kRecordSize ? new CUIControlLabel(pPanel, record) : nullptr;
    if (!NameIs(pPanel, "GUIBASE") && !NameIs(pPanel, "GUITEST"))
        return nullptr;
    for (const CPanelEntry& entry : kSidePanels) {
        if (entry.nPanel != pPanel->GetId())
            continue;
        return record.GetId() < entry.nFirstGeneric ? nullptr : CreateGenericControl(pPanel, record);
    }
    return nullptr;
}

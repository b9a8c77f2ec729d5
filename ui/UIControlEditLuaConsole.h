#pragma once

// The script console's edit box (panel 6 of the main game screen): the
// line typed there is run against its target, the object the console acts
// on. The box holds the target; running the lines comes with the console.

#include "ui/UIControlEdit.h"

class CUIControlEditLuaConsole : public CUIControlEdit {
public:
    CUIControlEditLuaConsole(CUIPanel* pPanel, const CUIControlRecord& record)
        : CUIControlEdit(pPanel, record, false) {}

    // The flag (1: the console was aimed at an object) and the id of the
    // object the commands act on, -1 none.
    void SetTarget(uint8_t bFlag, int32_t nObjectId) { m_bTargetFlag = bFlag, m_nTargetId = nObjectId; }
    uint8_t GetTargetFlag() const { return m_bTargetFlag; }
    int32_t GetTargetId() const { return m_nTargetId; }

private:
    uint8_t m_bTargetFlag = 0;  // aimed at an object
    int32_t m_nTargetId = -1;   // the object, -1 none
};

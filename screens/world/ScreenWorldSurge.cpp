// The debug key that forces wild surges and picks the first roll.

#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kForcedSurgeStep = 2;
constexpr int32_t kForcedSurgeTop = 201;

}  // namespace

CString CScreenWorld::StepForcedSurge()
{
    int32_t nNext = m_nForcedSurge + kForcedSurgeStep;
    if (nNext > kForcedSurgeTop)
        nNext = 0;
    m_nForcedSurge = uint8_t(nNext);
    CString strLine;
    strLine.Format("Surge Number %d", m_nForcedSurge / 2);
    DisplayText(CString(), strLine, -1, 0);
    return strLine;
}

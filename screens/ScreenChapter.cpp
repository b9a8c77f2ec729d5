#include "screens/ScreenChapter.h"

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "sound/SoundMixer.h"

namespace {

CResRef DreamTable(int32_t nDream)
{
    CString strName;
    strName.Format("DRMTXT%d", nDream);
    CResRef resRef;
    resRef = strName;
    return resRef;
}


}  // namespace

void CScreenChapter::RestartMusic()
{
    if (m_nSong < 0 || g_pSoundMixer == nullptr)
        return;
    g_pSoundMixer->StartSong(m_nSong, 1, true);
}

int32_t CScreenChapter::GetNextDream(int32_t nDream)
{
    CVisGame* pGame = Game();
    const int32_t nChapter = pGame != nullptr ? pGame->GetCurrentChapter() : 0;
    for (int32_t n = nDream + 1; n <= nChapter; n++) {
        if (ResourceExists(DreamTable(n), RES_TYPE_2DA))
            return n;
    }
    return -1;
}

bool CScreenChapter::StartDream(uint8_t bInn, const CString& strTable)
{
    CResRef table;
    if (!strTable.IsEmpty())
        table = strTable;
    else
        table = DreamTable(Game() != nullptr ? Game()->GetDreamValue() : 0);
    if (!ResourceExists(table, RES_TYPE_2DA))
        return false;
    m_nDreamMode = bInn != 0 ? 2 : 1;
    m_text = table;
    m_bTextScreen = 1;
    return true;
}

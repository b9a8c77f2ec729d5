// The animation's sound lists: filled from its sound table, picked at random
// when the creature enters a sequence, played when the frame comes.

#include <cstdio>
#include <cstring>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "resource/2DArray.h"
#include "resource/Res.h"
#include "sound/Sound.h"

namespace {

// The word before the first blank of text (all of it without a blank); the
// text keeps the rest, trimmed.
CString TakeWord(CString& strText)
{
    const int nBlank = strText.Find(' ');
    if (nBlank < 0) {
        CString strWord = strText;
        strText.Empty();
        return strWord;
    }
    CString strWord = strText.Left(nBlank);
    strText = strText.Mid(nBlank + 1);
    strText.TrimLeft();
    strText.TrimRight();
    return strWord;
}

// The word as "%d" reads it; 0 when it is no number.
int32_t ReadFrame(const CString& strWord)
{
    int nFrame = 0;
    if (sscanf(strWord, "%d", &nFrame) != 1)
        return 0;
    return nFrame;
}

}  // namespace

void CGameAnimationHelperList::PickRandomEntry()
{
    const int32_t n = RandomRange(GetCount());
    m_posCurrent = nullptr;
    m_bPlayed = 0;
    POSITION pos = GetHeadPosition();
    for (int32_t i = 0; i < n && pos != nullptr; i++)
        GetNext(pos);
    m_posCurrent = pos;
}

bool CGameAnimationHelperList::PlaySound(int32_t nFrame, CGameSprite* pSprite)
{
    if (m_bPlayed != 0)
        return true;
    m_nChannel = pSprite->GetVoiceChannel();
    const CAnimationSoundEntry* pEntry = GetCurrentEntry();
    if (pEntry == nullptr || (nFrame != -1 && nFrame != pEntry->m_nFrame))
        return false;
    // The object goes when this returns; a sound that does not loop is
    // handed to the mixer so that it plays to its end.
    CSound sound;
    sound.SetResRef(pEntry->m_resRef);
    sound.SetPitchVariance(5);
    sound.SetVolumeVariance(20);
    sound.SetChannel(int(m_nChannel), pSprite->GetArea());
    if (!sound.IsLooping())
        sound.SetFireAndForget(1);
    const CPoint& pos = pSprite->GetPosition();
    sound.PlayAt(pos.x, pos.y, 0, false);
    m_bPlayed = 1;
    return true;
}

void CCreatureAnimation::LoadSoundTable()
{
    if (m_resRefSounds.IsEmpty() || GetResObject(m_resRefSounds, RES_TYPE_2DA, false) == nullptr)
        return;
    C2DArray table;
    table.LoadRowLines(m_resRefSounds);
    const CString strDefault = table.GetDefault();
    for (int r = 0; r < table.GetHeight() && r < kSoundTableRows; r += 2) {
        CString strNames = table.GetAt(CPoint(0, r));
        CString strFrames = table.GetAt(CPoint(0, r + 1));
        strNames.TrimLeft(), strNames.TrimRight();
        strFrames.TrimLeft(), strFrames.TrimRight();
        int32_t nFirst = -1;
        while (!strNames.IsEmpty()) {
            const CString strWord = TakeWord(strNames);
            if (strWord == strDefault)
                continue;
            auto* pEntry = new CAnimationSoundEntry;
            pEntry->m_resRef = strWord;
            if (!strFrames.IsEmpty()) {
                pEntry->m_nFrame = ReadFrame(TakeWord(strFrames));
                if (nFirst == -1)
                    nFirst = pEntry->m_nFrame;
            } else {
                pEntry->m_nFrame = nFirst < 1 ? 0 : nFirst;
            }
            m_soundLists[r / 2].AddTail(pEntry);
        }
    }
}

void CCreatureAnimation::ClearSoundList(int16_t nList)
{
    // The creature passes its sequence, which messages and effects set:
    // a number past the lists has nothing to pick.
    if (nList < 0 || nList >= kSoundLists)
        return;
    m_soundLists[nList].PickRandomEntry();
}

void CCreatureAnimation::PlayCurrentFrameSounds(CGameSprite* pSprite)
{
    uint16_t nCycle = 0;
    uint16_t nFrame = 0;
    if (!GetCurrentSequenceAndFrame(nCycle, nFrame))
        nFrame = 0;
    const int16_t nSequence = int16_t(pSprite->GetCurrentSequence());
    if (nSequence >= 0 && nSequence < kSoundLists)
        m_soundLists[nSequence].PlaySound(nFrame, pSprite);
    if (pSprite->IsSelectionSoundPending() && m_soundLists[kSequenceSelection].PlaySound(-1, pSprite))
        pSprite->SetSelectionSoundPending(false);
}

const char* CCreatureAnimation::RandomLetterName(char* pszOut8, const char* pszStem, int32_t n)
{
    const int32_t r = RandomRange(n);
    const size_t nStem = strnlen(pszStem, 6);
    memcpy(pszOut8, pszStem, nStem);
    size_t nLength = nStem;
    if (r != n - 1)
        pszOut8[nLength++] = char('a' + r);
    pszOut8[nLength] = '\0';
    return pszOut8;
}

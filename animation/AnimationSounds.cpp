// The animation's sound lists: filled from its sound table, picked at random
// when the creature enters a sequence, played when the frame comes.

#include <cstdlib>
#include <cstring>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "resource/2DArray.h"
#include "resource/Res.h"
#include "sound/Sound.h"

namespace {

bool IsWhite(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// The words of a cell's text, read in place: a word runs to the next blank,
// and the rest after that blank is trimmed at both ends, so white space
// other than blanks stays inside a word.
class CWordReader {
public:
    explicit CWordReader(const char* psz) : m_p(psz), m_pEnd(psz + strlen(psz))
    {
        SkipWhite();
        while (m_pEnd > m_p && IsWhite(m_pEnd[-1]))
            m_pEnd--;
    }
    bool IsEmpty() const { return m_p == m_pEnd; }
    // The next word (not terminated) and its length.
    const char* Take(size_t& nLength)
    {
        const char* pWord = m_p;
        while (m_p < m_pEnd && *m_p != ' ')
            m_p++;
        nLength = size_t(m_p - pWord);
        SkipWhite();
        return pWord;
    }

private:
    void SkipWhite()
    {
        while (m_p < m_pEnd && IsWhite(*m_p))
            m_p++;
    }
    const char* m_p;     // the rest of the text
    const char* m_pEnd;  // its end, trailing white space cut off
};

// A word of at most 63 characters as a terminated text; longer words are
// cut, which neither a resource name nor a frame number notices.
struct CWord {
    CWord(const char* p, size_t n)
    {
        n = n < sizeof m_sz - 1 ? n : sizeof m_sz - 1;
        memcpy(m_sz, p, n);
        m_sz[n] = '\0';
    }
    char m_sz[64];  // the word, terminated
};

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
    if (m_resRefSounds.IsEmpty())
        return;
    // A missing table loads empty: every list stays empty.
    C2DArray table{C2DArray::CScratch()};
    table.LoadRowLines(m_resRefSounds);
    const CString strDefault = table.GetDefault();
    for (int r = 0; r < table.GetHeight() && r < kSoundTableRows; r += 2) {
        const CString strNames = table.GetAt(CPoint(0, r));
        const CString strFrames = table.GetAt(CPoint(0, r + 1));
        CWordReader names(strNames);
        CWordReader frames(strFrames);
        int32_t nFirst = -1;
        while (!names.IsEmpty()) {
            size_t nLength = 0;
            const char* pWord = names.Take(nLength);
            if (nLength == size_t(strDefault.GetLength()) && memcmp(pWord, strDefault, nLength) == 0)
                continue;
            auto* pEntry = new CAnimationSoundEntry;
            pEntry->m_resRef = CWord(pWord, nLength).m_sz;
            if (!frames.IsEmpty()) {
                const char* pFrame = frames.Take(nLength);
                // As "%d" reads it: blanks, a sign, digits; no number is 0.
                const CWord frame(pFrame, nLength);
                char* pEnd = nullptr;
                const long nFrame = strtol(frame.m_sz, &pEnd, 10);
                pEntry->m_nFrame = pEnd != frame.m_sz ? int32_t(nFrame) : 0;
                if (nFirst == -1)
                    nFirst = pEntry->m_nFrame;
            } else {
                pEntry->m_nFrame = nFirst < 1 ? 0 : nFirst;
            }
            SoundLists()[r / 2].AddTail(pEntry);
        }
    }
}

void CCreatureAnimation::ClearSoundList(int16_t nList)
{
    // The creature passes its sequence, which messages and effects set:
    // a number past the lists has nothing to pick.
    if (nList < 0 || nList >= kSoundLists)
        return;
    if (m_pSoundLists == nullptr) {
        // An unmade list is empty and unplayed, as picking would leave it;
        // the draw is made all the same.
        (void)RandomRange(0);
        return;
    }
    m_pSoundLists[nList].PickRandomEntry();
}

CGameAnimationHelperList* CCreatureAnimation::SoundLists()
{
    if (m_pSoundLists == nullptr)
        m_pSoundLists = std::make_unique<CGameAnimationHelperList[]>(kSoundLists);
    return m_pSoundLists.get();
}

void CCreatureAnimation::PlayCurrentFrameSounds(CGameSprite* pSprite)
{
    uint16_t nCycle = 0;
    uint16_t nFrame = 0;
    if (!GetCurrentSequenceAndFrame(nCycle, nFrame))
        nFrame = 0;
    const int16_t nSequence = int16_t(pSprite->GetCurrentSequence());
    CGameAnimationHelperList* pLists = SoundLists();
    if (nSequence >= 0 && nSequence < kSoundLists)
        pLists[nSequence].PlaySound(nFrame, pSprite);
    if (pSprite->IsSelectionSoundPending() && pLists[kSequenceSelection].PlaySound(-1, pSprite))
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

#include "game/GameJournal.h"

CGameJournal::CGameJournal()
{
    for (int i = 0; i < kChapters; i++)
        Add(new CTypedPtrList<CGameJournalEntry*>(10));
}

CGameJournal::~CGameJournal()
{
    Clear();
    for (int i = 0; i < kChapters; i++)
        delete GetChapter(i);
}

void CGameJournal::Clear()
{
    for (int i = 0; i < kChapters; i++)
        GetChapter(i)->DeleteAll();
}

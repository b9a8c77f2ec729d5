#pragma once

// Small services that the game object's files share: a resource name from a
// text, a talk-table text, the session's state, the music kept streaming
// through long work, and an object message handed to the application's
// handler.

#include "app/OstrelMesoth.h"
#include "libsql/sql.h"
#include "messages/ObjectMessage.h"
#include "messages/ObjectMessageHandler.h"
#include "resource/ResRef.h"
#include "resource/ResourceIndex.h"
#include "sound/SoundMixer.h"

inline CResRef ResRefOf(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    return resRef;
}

// The talk table's text of a strref; empty without an application.
inline CString FetchText(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

inline bool IsSessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

inline bool IsSessionHost()
{
    return IsSessionOpen() && g_pMesoth->GetNetwork().IsHost();
}

// Between the steps of a load or save, so that the music does not stop.
inline void ServiceMusic()
{
    if (g_pMesoth != nullptr && g_pMesoth->GetSoundMixer() != nullptr)
        g_pMesoth->GetSoundMixer()->UpdateMusic();
}

// The handler owns the message; without an application it is deleted.
inline void PostObjectMessage(CObjectMessage* pMessage)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(pMessage, false);
    else
        delete pMessage;
}

// Runs a statement without result rows on the game's database: the first
// call only prepares it, so it is stepped until it reports no further row,
// which also takes it off the database's call stack.
inline void RunStatementToEnd(const char* pszSql)
{
    if (g_pDatabase == nullptr)
        return;
    sql_query(g_pDatabase, pszSql);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

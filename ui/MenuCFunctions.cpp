// The program's functions that menu statements call by name through the
// table cfunctions.

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "libsql/sql_cfunction.h"
#include "resource/ResourceIndex.h"
#include "ui/Menu.h"

namespace {

// .RevertKeymap(): every key binding gets its default key again.
int32_t RevertKeymap(const char* pszArgument)
{
    (void)pszArgument;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetObjectGame() != nullptr)
        g_pOstrelMesoth->GetObjectGame()->RevertKeymap();
    return 0;
}

void Register(const char* pszName, sql_cfunctionint pfnFunction)
{
    int32_t hFunction = sql_registercfunction(pfnFunction, nullptr);
    sql_query(g_pDatabase, "INSERT INTO cfunctions( name, cfunction ) VALUES( $1, ?2 );", pszName, hFunction);
    while (sql_query(g_pDatabase, nullptr) != 0) {
    }
}

}  // namespace

void MenuRegisterCFunctions()
{
    if (g_pDatabase == nullptr)
        return;
    Register("RevertKeymap", &RevertKeymap);
}

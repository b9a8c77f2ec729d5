// Compiles arbitrary text as a menu script into the menu engine's tables,
// then CALLs every statement list the script registered, through the
// engine's statement hook.  Any failure must come back as a message; the
// compiler's recursion must stay bounded however deep the blocks nest.
#include <cstdint>
#include <string>

#include "libsql/sql.h"
#include "ui/Menu.h"

namespace
{

void Quiet(const char*, ...) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::string text((const char*)data, size);
    sql_database* db = sql_open(nullptr, 1);
    sql_setmessagecallback(db, Quiet);
    MenuCreateControlTables(db);
    MenuLoadScript(db, text.c_str());
    sql_exec(db, "SELECT stmt:call FROM controls WHERE stmt != 0 LIMIT 64;");
    sql_close(db);
    return 0;
}

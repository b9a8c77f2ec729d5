#pragma once

// The symbol tables and the compiled game script of the generated
// installation. Every name is made up for it; the action table holds one
// signature of each of the thirty kinds of parameter lists that the script
// compiler tells apart, the trigger table the group and switch triggers
// that evaluation treats specially.

#include <string>
#include <vector>

namespace install_writer {

struct ScriptName {
    const char* pszTable;  // the table's resource name
    int nId;               // the number
    const char* pszText;   // the word after it
};

// The tables, one row per line, in file order within each table.
const std::vector<ScriptName>& ScriptNames();

// The names of the tables, in the order in which they are written.
std::vector<std::string> ScriptTableNames();

// The text of one table: the header line, then "<id> <word>" lines.
std::string ScriptTableText(const std::string& table);

// The compiled game script: while the scoped mark OSTREL_SEEN is 0, or the
// party is seen, it sets the mark and goes on; the idle block answers
// always.
std::string OstrelScriptText();

} // namespace install_writer

// The two kinds of switches. The argument vector holds the option overrides
// ("--set section name value") and "--exitonerror"; every other argument
// goes into the command-line text, which holds the "+" switches that preset
// a multiplayer session or the start of a game:
//   +host port            +connect address:port   +name player
//   +password text        +newgame                +loadgame
//   +hostname session     +location place         +maxplayers 1..6
//   +qlx
// A value is the next word, or a text in double quotes that may hold blanks.

#include "app/Mesoth.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "app/Options.h"

namespace {

// Appends one argument to a command-line text, in double quotes when it
// holds a blank so that the parser reads it back as one value.
void AppendArgument(CString& strText, const char* pszArg)
{
    if (!strText.IsEmpty())
        strText += ' ';
    if (*pszArg == '\0' || strchr(pszArg, ' ') != nullptr) {
        strText += '"';
        strText += pszArg;
        strText += '"';
    } else {
        strText += pszArg;
    }
}

// Cuts the leading run up to the first blank off the text.
CString TakeWord(CString& strText)
{
    int nBlank = strText.Find(' ');
    if (nBlank < 0) {
        CString strWord = strText;
        strText.Empty();
        return strWord;
    }
    CString strWord = strText.Left(nBlank);
    strText = strText.Mid(nBlank);
    return strWord;
}

// Cuts a switch's value off the text. A quoted value counts only when its
// closing quote is there; without it the value takes the rest of the text.
bool TakeValue(CString& strText, CString& strValue)
{
    strText.TrimLeft();
    if (strText.IsEmpty() || strText.GetAt(0) != '"') {
        strValue = TakeWord(strText);
        return true;
    }
    int nClose = strText.Find('"', 1);
    if (nClose < 0) {
        strValue = strText.Mid(1);
        strText.Empty();
        return false;
    }
    strValue = strText.Mid(1, nClose - 1);
    strText = strText.Mid(nClose + 1);
    return true;
}

}  // namespace

void CMesoth::ReadArguments(int nArgs, char** ppArgs)
{
    for (int i = 1; i < nArgs; i++) {
        if (strcasecmp(ppArgs[i], "--set") == 0) {
            if (nArgs - i - 1 < 3) {
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                             "Command line: \"--set\" needs a section, a name and a value; "
                             "the last %d argument(s) are ignored",
                             nArgs - i);
                return;
            }
            WriteOption(ppArgs[i + 1], ppArgs[i + 2], ppArgs[i + 3], true);
            i += 3;
        } else if (strcasecmp(ppArgs[i], "--exitonerror") == 0) {
            m_bExitOnError = 1;
        } else {
            AppendArgument(m_strCommandLine, ppArgs[i]);
        }
    }
}

void CMesoth::ParseCommandLine()
{
    CString strWork = m_strCommandLine;
    CString strLeft;
    CString strValue;
    for (;;) {
        strWork.TrimLeft();
        if (strWork.IsEmpty())
            break;
        CString strWord = TakeWord(strWork);
        if (strWord.Compare("+host") == 0) {
            if (TakeValue(strWork, strValue) && !m_bJoin) {
                m_bHost = 1;
                m_strPort = strValue;
            }
        } else if (strWord.Compare("+connect") == 0) {
            if (TakeValue(strWork, strValue) && !m_bHost) {
                int nColon = strValue.Find(':');
                m_bJoin = 1;
                m_strAddress = nColon < 0 ? strValue : strValue.Left(nColon);
                m_strPort = nColon < 0 ? CString() : strValue.Mid(nColon + 1);
            }
        } else if (strWord.Compare("+name") == 0) {
            if (TakeValue(strWork, strValue))
                m_strPlayerName = strValue;
        } else if (strWord.Compare("+password") == 0) {
            if (TakeValue(strWork, strValue))
                m_strPassword = strValue;
        } else if (strWord.Compare("+newgame") == 0) {
            if (!m_bLoadGame)
                m_bNewGame = 1;
        } else if (strWord.Compare("+loadgame") == 0) {
            if (!m_bNewGame)
                m_bLoadGame = 1;
        } else if (strWord.Compare("+hostname") == 0) {
            if (TakeValue(strWork, strValue) && m_bHost)
                m_strSessionName = strValue;
        } else if (strWord.Compare("+location") == 0) {
            if (TakeValue(strWork, strValue)) {
                m_bLocation = 1;
                m_strLocation = strValue;
            }
        } else if (strWord.Compare("+maxplayers") == 0) {
            if (TakeValue(strWork, strValue)) {
                int nPlayers = atoi(strValue.Left(128));
                if (nPlayers >= 1 && nPlayers <= 6)
                    m_nMaxPlayers = nPlayers;
            }
        } else if (strWord.Compare("+qlx") == 0) {
            strWork.TrimLeft();
            m_bExpansion = 1;
        } else {
            strLeft += ' ';
            strLeft += strWord;
        }
    }
    m_strCommandLine = strLeft;
}

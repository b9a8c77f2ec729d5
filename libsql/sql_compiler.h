// Statement compiler: the tokenizer that cuts statement text into the tokens
// the parser consumes.
//
// Tokens are never copied: a token is the kind returned here plus a position
// and a length in the statement text. Keywords are recognised on their first
// eight characters without regard to letter case, so "functions" reads as
// FUNCTION and "last_ins" as LAST_INSERT.
#pragma once

#include "libsql/sql.h"
#include "libsql/sql_tokens.h"

// Scans the one token that starts at text (which must not be at its end),
// stores its kind (an sql_token_kind, TK_SKIP for blanks, comments and stray
// characters) and returns its length in bytes. Quoted text that runs to the
// end of the statement raises "[Syntax Error] Unmatched quotation mark".
int sql_scantoken(sql_database *db, const char *text, int *kind);

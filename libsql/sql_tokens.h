// Token kinds of the statement language.
//
// A kind is at once the tokenizer's result, the grammar's terminal number
// and, for most operators, the op code of the compiled operation, so the
// numbers below are fixed and must never be renumbered.  The grammar declares
// its terminals in this same order (gaps included) so that the generated
// parser agrees with these values.
#pragma once

enum sql_token_kind : int
{
    TK_END         = 0,   // end of the text; sent by the compile driver only
    TK_IF          = 1,
    TK_THEN        = 2,
    TK_ELSE        = 3,
    TK_LBRACE      = 4,   // {
    TK_RBRACE      = 5,   // }
    TK_CONCAT      = 6,   // ||
    TK_COLON       = 7,   // :
    TK_OR          = 8,
    TK_AND         = 9,   // AND, &&
    TK_NOT         = 10,  // NOT, !
    TK_LIKE        = 11,
    TK_MATCH       = 12,
    TK_NE          = 13,  // != <>
    TK_EQ          = 14,  // = ==
    TK_UNUSED15    = 15,  // never produced
    TK_NOTLIKE     = 16,
    TK_GT          = 17,  // >
    TK_LE          = 18,  // <=
    TK_LT          = 19,  // <
    TK_GE          = 20,  // >=
    TK_UNUSED21    = 21,  // never produced
    TK_BITAND      = 22,  // &
    TK_BITOR       = 23,  // |
    TK_LSHIFT      = 24,  // <<
    TK_RSHIFT      = 25,  // >>
    TK_PLUS        = 26,
    TK_MINUS       = 27,
    TK_STAR        = 28,
    TK_SLASH       = 29,
    TK_REM         = 30,  // %
    TK_UNUSED31    = 31,  // never produced
    TK_UMINUS      = 32,  // given to a prefix minus by the parser, never scanned
    TK_UNUSED33    = 33,  // never produced
    TK_BITNOT      = 34,  // ~
    TK_SEMI        = 35,
    TK_LP          = 36,
    TK_RP          = 37,
    TK_COUNT       = 38,
    TK_MIN         = 39,
    TK_MAX         = 40,
    TK_HASH        = 41,  // #
    TK_AT          = 42,  // @ without digits
    TK_TOTAL       = 43,  // TOTAL, ROWTOTAL
    TK_ROWCOUNT    = 44,
    TK_COMMA       = 45,
    TK_ABS         = 46,
    TK_EVAL        = 47,
    TK_EVAL_S      = 48,
    TK_LAST_INSERT = 49,
    TK_HEXNUMBER   = 50,  // 0x and hex digits
    TK_NUMBER      = 51,  // decimal digits; also the word INTEGER
    TK_QPARAM      = 52,  // ? and optional digits
    TK_GPARAM      = 53,  // @ and digits
    TK_IDENT       = 54,
    TK_ATOI        = 55,
    TK_QUOTED      = 56,
    TK_SPARAM      = 57,  // $ and optional digits
    TK_PRINT       = 58,
    TK_RUN         = 59,
    TK_SUBSTR      = 60,
    TK_TOKEN       = 61,
    TK_BIT         = 62,
    TK_SUM         = 63,
    TK_DOT         = 64,
    TK_LBRACKET    = 65,
    TK_RBRACKET    = 66,
    TK_CARET       = 67,
    TK_RND         = 68,
    TK_BACKQUOTE   = 69,
    TK_PSNAME      = 70,  // PS_ and name characters
    TK_TNAME       = 71,  // T_ and name characters
    TK_NUMERIC     = 72,
    TK_SAVE        = 73,
    TK_SEARCH      = 74,
    TK_STRING      = 75,
    TK_TABLE       = 76,
    TK_TEMP        = 77,
    TK_UNIQUE      = 78,
    TK_UPDATE      = 79,
    TK_VALUES      = 80,
    TK_VARCHAR     = 81,
    TK_RANDOM      = 82,
    TK_OFFSET      = 83,
    TK_LIMIT       = 84,
    TK_CREATE      = 85,
    TK_EXISTS      = 86,
    TK_BOOL        = 87,
    TK_SELECT      = 88,
    TK_AS          = 89,
    TK_FROM        = 90,
    TK_WHERE       = 91,
    TK_SORT        = 92,
    TK_SYNC        = 93,
    TK_ON          = 94,
    TK_FUNCTION    = 95,
    TK_INTO        = 96,
    TK_ROWS        = 97,  // the word ROWS together with its data block
    TK_INSERT      = 98,
    TK_SET         = 99,
    TK_CS          = 100,
    TK_DESC        = 101,
    TK_ASC         = 102,
    TK_DELETE      = 103,
    TK_ALTER       = 104,
    TK_ADD         = 105,
    TK_DROP        = 106,
    TK_FORMAT      = 107, // also the start marker of template compiling
    TK_EXPRESSION  = 108, // start marker of expression compiling, never scanned
    TK_DEFINE      = 109,
    TK_SCHEMA      = 110,

    TK_NUM_KINDS   = 111,

    // Text that yields no token (blank runs, comments, stray characters);
    // the compile driver drops it.
    TK_SKIP        = -105,
};

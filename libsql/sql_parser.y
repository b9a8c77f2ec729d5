// Grammar of the statement language, for the lemon parser generator.
//
// Terminal numbers are the token kinds of sql_tokens.h: lemon numbers
// terminals in order of first appearance after the end marker (0), so the
// %token list below names every kind from 1 to 110 in order, the four kinds
// that are never produced included.  The static_asserts at the end of the
// file hold the two numberings together.
//
// The build runs lemon with -c: no state gets a default reduction in place
// of its explicit entries, so a keyword of the %fallback list reads as a name
// exactly where the state has no use for the keyword itself.  With default
// reductions "UPDATE t SET SEARCH id 1" would take SEARCH for a column name.
//
// Every action runs when its rule is reduced, which for a statement is when
// the token after it (";" or the end) has been read: a table created by one
// statement exists for the next one of the same text.

%name sql_lemon
%token_prefix SQLP_
%token_type {sql_token*}
%extra_argument {sql_compilestate* S}
%stack_size 100
%start_symbol input

%include {
#include "libsql/sql_parser.h"

#include "libsql/sql_ops.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

// The parser is allocated with malloc; a failure is reported by the caller.
#define YYMALLOCARGTYPE size_t
}

%syntax_error {
    (void)yymajor;
    sql_parsesyntaxerror(S, TOKEN);
}

%stack_overflow {
    sql_parseoverflow(S);
}

%token IF THEN ELSE LBRACE RBRACE CONCAT COLON OR AND NOT LIKE MATCH NE EQ UNUSED15
       NOTLIKE GT LE LT GE UNUSED21 BITAND BITOR LSHIFT RSHIFT PLUS MINUS STAR SLASH REM
       UNUSED31 UMINUS UNUSED33 BITNOT SEMI LP RP COUNT MIN MAX HASH AT TOTAL ROWCOUNT COMMA
       ABS EVAL EVAL_S LAST_INSERT HEXNUMBER NUMBER QPARAM GPARAM IDENT ATOI QUOTED SPARAM
       PRINT RUN SUBSTR TOKEN BIT SUM DOT LBRACKET RBRACKET CARET RND BACKQUOTE PSNAME TNAME
       NUMERIC SAVE SEARCH STRING TABLE TEMP UNIQUE UPDATE VALUES VARCHAR RANDOM OFFSET LIMIT
       CREATE EXISTS BOOL SELECT AS FROM WHERE SORT SYNC ON FUNCTION INTO ROWS INSERT SET CS
       DESC ASC DELETE ALTER ADD DROP FORMAT EXPRESSION DEFINE SCHEMA.

// Keywords that read as a name wherever the grammar has no use for them.
%fallback IDENT COUNT MIN MAX TOTAL NUMBER NUMERIC SAVE SEARCH STRING TABLE TEMP UNIQUE
          UPDATE VALUES VARCHAR RANDOM OFFSET LIMIT.

// From the loosest binding to the tightest.  The else branch of IF reaches
// as far right as it can; prefix operators bind tighter than every binary
// one, except NOT, which takes the whole comparison after it.
%right ELSE.
%left CONCAT.
%left COLON.
%left OR.
%left AND.
%right NOT.
%left LIKE MATCH NE EQ NOTLIKE.
%left GT LE LT GE.
%left BITAND BITOR LSHIFT RSHIFT.
%left PLUS MINUS.
%left STAR SLASH REM.
%right BITNOT UMINUS.

%type stmt_list {sql_statementchain}
%destructor stmt_list { sql_freestatement($$.first); (void)S; }
%type stmt {sql_statement*}
%destructor stmt { sql_freestatement($$); (void)S; }
%type select {sql_statement*}
%destructor select { sql_freestatement($$); (void)S; }
%type function_body {sql_statement*}
%destructor function_body { sql_freestatement($$); (void)S; }

%type result_columns {sql_list*}
%type column_defs {sql_list*}
%type expr_list {sql_list*}
%type name_list {sql_list*}
%type assignments {sql_list*}
%type from_clause {sql_fromclause*}
%type search_clause {sql_searchclause*}
%type direction {int32_t}
%type unique_opt {int32_t}
%type temp_opt {int32_t}
%type if_not_exists {int32_t}
%type column_flag {int32_t}
%type column_type {int32_t}
%type update_option {int32_t}
%type alter_action {int32_t}
%type alias_opt {sql_token*}
%type where_clause {sql_token*}
%type limit_clause {sql_token*}
%type offset_clause {sql_token*}
%type random_clause {sql_token*}
%type sort_clause {sql_token*}
%type insert_target {sql_token*}
%type set_mode {sql_token*}
%type format_parts {sql_token*}
%type expr {sql_token*}
%type column_ref {sql_token*}
%type row_lookup {sql_token*}

// ---- Statement lists ----

input ::= .
input ::= stmt_list(L).                 { S->result = L.first; }

stmt_list(A) ::= stmt(B).
        { A.first = A.last = nullptr; sql_chainappend(&A, B); sql_pendinglist(S, &A); }
stmt_list(A) ::= stmt_list(L) SEMI stmt(B).
        { A = L; sql_chainappend(&A, B); sql_pendinglist(S, &A); }
stmt_list(A) ::= stmt_list(L) SEMI.     { A = L; }

// ---- Statements ----

stmt(A) ::= select(B).                  { A = B; }
stmt(A) ::= CREATE temp_opt(T) TABLE if_not_exists(E) IDENT(N) LP column_defs(C) RP.
        { A = nullptr; sql_refusependinguse(S, N); S->actions->createtable(S->db, T, E, N, C); }
stmt(A) ::= CREATE SYNC ON IDENT(N) select(B).
        { A = nullptr; sql_statement* q = B; B = nullptr; S->actions->createsync(S->db, N, q); }
stmt(A) ::= CREATE SCHEMA.              { A = nullptr; }
stmt(A) ::= FUNCTION IDENT(N) function_body(B).
        { A = nullptr; sql_statement* q = B; B = nullptr; S->actions->definefunction(S->db, N, q); }
stmt(A) ::= IDENT(N) LP expr_list(E) RP.
        { A = S->actions->call(S->db, N, E); }
stmt(A) ::= INSERT INTO insert_target(T) LP name_list(N) RP VALUES LP expr_list(E) RP.
        { A = S->actions->insert(S->db, T, N, E); }
stmt(A) ::= INSERT INTO insert_target(T) VALUES LP expr_list(E) RP.
        { A = S->actions->insert(S->db, T, nullptr, E); }
stmt(A) ::= INSERT INTO insert_target(T).
        { A = S->actions->insert(S->db, T, nullptr, nullptr); }
stmt(A) ::= INSERT INTO IDENT(T) ROWS(R).
        { A = nullptr; S->actions->insertrows(S->db, T, R); }
stmt(A) ::= INSERT INTO insert_target(T) LP name_list(N) RP select(B).
        { sql_statement* q = B; B = nullptr; A = S->actions->insertselect(S->db, T, N, q); }
stmt(A) ::= INSERT INTO insert_target(T) select(B).
        { sql_statement* q = B; B = nullptr; A = S->actions->insertselect(S->db, T, nullptr, q); }
stmt(A) ::= UPDATE update_option(O) IDENT(T) set_mode(M) assignments(L) search_clause(K)
            direction(D) where_clause(W) limit_clause(LI) offset_clause(OF) random_clause(RA).
        { A = S->actions->update(S->db, O, T, M, L, K, D, W, LI, OF, RA); }
stmt(A) ::= DELETE from_clause(F) where_clause(W).
        { A = S->actions->remove(S->db, F, W); }
stmt(A) ::= ALTER TABLE IDENT(N) alter_action(X) LP column_defs(C) RP.
        { A = nullptr; sql_refusependingalter(S, N, X, C); S->actions->altertable(S->db, N, X, C); }
stmt(A) ::= DROP TABLE IDENT(N).
        { A = nullptr; sql_refusependinguse(S, N); S->actions->droptable(S->db, N); }
stmt(A) ::= FORMAT format_parts(P).     { A = S->actions->expression(S->db, P); }
stmt(A) ::= EXPRESSION expr(E).         { A = S->actions->expression(S->db, E); }
stmt(A) ::= DEFINE expr(N) AS expr(E).
        { A = nullptr; S->actions->define(S->db, N, E); }

// ---- SELECT; its clauses come in this order only ----

select(A) ::= SELECT result_columns(C) from_clause(F) search_clause(K) direction(D)
              where_clause(W) limit_clause(LI) offset_clause(OF) random_clause(RA)
              sort_clause(SO) unique_opt(U).
        { A = S->actions->select(S->db, C, F, K, D, W, LI, OF, RA, SO, U); }

result_columns(A) ::= expr(E) alias_opt(N).
        { A = sql_listappend(S, nullptr, E, N); }
result_columns(A) ::= result_columns(L) COMMA expr(E) alias_opt(N).
        { A = sql_listappend(S, L, E, N); }
result_columns(A) ::= STAR(X).          { A = sql_listappend(S, nullptr, X, nullptr); }

alias_opt(A) ::= .                      { A = nullptr; }
alias_opt(A) ::= AS IDENT(N).           { A = N; }

from_clause(A) ::= .                    { A = nullptr; }
from_clause(A) ::= FROM IDENT(T).
        { A = (sql_fromclause*)sql_arenaalloc(S, sizeof(sql_fromclause)); A->table = T; }
from_clause(A) ::= FROM IDENT(D) DOT IDENT(T).
        { A = (sql_fromclause*)sql_arenaalloc(S, sizeof(sql_fromclause));
          A->table = T; A->database = D; }

search_clause(A) ::= .                  { A = nullptr; }
search_clause(A) ::= SEARCH IDENT(C).
        { A = (sql_searchclause*)sql_arenaalloc(S, sizeof(sql_searchclause)); A->column = C; }
search_clause(A) ::= SEARCH IDENT(C) expr(K).
        { A = (sql_searchclause*)sql_arenaalloc(S, sizeof(sql_searchclause));
          A->column = C; A->low = K; }
search_clause(A) ::= SEARCH IDENT(C) expr(K) COMMA expr(H).
        { A = (sql_searchclause*)sql_arenaalloc(S, sizeof(sql_searchclause));
          A->column = C; A->low = K; A->high = H; }

direction(A) ::= .                      { A = 0; }
direction(A) ::= DESC.                  { A = 1; }
direction(A) ::= ASC.                   { A = 0; }

where_clause(A) ::= .                   { A = nullptr; }
where_clause(A) ::= WHERE expr(E).      { A = E; }
limit_clause(A) ::= .                   { A = nullptr; }
limit_clause(A) ::= LIMIT expr(E).      { A = E; }
offset_clause(A) ::= .                  { A = nullptr; }
offset_clause(A) ::= OFFSET expr(E).    { A = E; }
random_clause(A) ::= .                  { A = nullptr; }
random_clause(A) ::= RANDOM expr(E).    { A = E; }
sort_clause(A) ::= .                    { A = nullptr; }
sort_clause(A) ::= SORT expr(E).        { A = E; }
unique_opt(A) ::= .                     { A = 0; }
unique_opt(A) ::= UNIQUE.               { A = 1; }

// ---- Other statement parts ----

temp_opt(A) ::= .                       { A = 0; }
temp_opt(A) ::= TEMP.                   { A = SQL_TABLE_TEMP; }
if_not_exists(A) ::= .                  { A = 0; }
if_not_exists(A) ::= IF NOT EXISTS.     { A = 1; }

column_defs(A) ::= IDENT(N) column_flag(F) column_type(T).
        { A = sql_listappend(S, nullptr, nullptr, N, F, T); }
column_defs(A) ::= column_defs(L) COMMA IDENT(N) column_flag(F) column_type(T).
        { A = sql_listappend(S, L, nullptr, N, F, T); }

column_flag(A) ::= .                    { A = 0; }
column_flag(A) ::= TEMP.                { A = SQL_COLUMN_TEMP; }
column_flag(A) ::= SAVE.                { A = SQL_COLUMN_SAVE; }

column_type(A) ::= .                    { A = SQL_TYPE_INT; }
column_type(A) ::= NUMBER.              { A = SQL_TYPE_INT; }
column_type(A) ::= NUMERIC.             { A = SQL_TYPE_INT; }
column_type(A) ::= BOOL.                { A = SQL_TYPE_INT; }
column_type(A) ::= STRING.              { A = SQL_TYPE_STRING; }
column_type(A) ::= UNIQUE.              { A = SQL_TYPE_UNIQUE; }
column_type(A) ::= VARCHAR NUMBER.      { A = SQL_TYPE_STRING; }

function_body(A) ::= stmt(B).           { A = B; }
function_body(A) ::= body_open stmt_list(L) RBRACE. { A = L.first; sql_closebody(S); }
body_open ::= LBRACE.                   { sql_openbody(S); }

expr_list(A) ::= expr(E).               { A = sql_listappend(S, nullptr, E, nullptr); }
expr_list(A) ::= expr_list(L) COMMA expr(E). { A = sql_listappend(S, L, E, nullptr); }

insert_target(A) ::= IDENT(N).          { A = N; }
insert_target(A) ::= QUOTED(N).         { A = N; }

name_list(A) ::= IDENT(N).              { A = sql_listappend(S, nullptr, nullptr, N); }
name_list(A) ::= name_list(L) COMMA IDENT(N). { A = sql_listappend(S, L, nullptr, N); }

update_option(A) ::= .                  { A = 0; }
update_option(A) ::= OR INSERT.         { A = 1; }
update_option(A) ::= OR INSERT INTO.    { A = 1; }
update_option(A) ::= IF NOT EXISTS.     { A = 2; }

set_mode(A) ::= SET.                    { A = nullptr; }
set_mode(A) ::= CS expr(E).             { A = E; }
// A SET may stand after the CS expression too; what follows is read and not used.
set_mode(A) ::= CS expr(E) SET.         { A = E; }

assignments(A) ::= .                    { A = nullptr; }
assignments(A) ::= IDENT(N) EQ expr(E). { A = sql_listappend(S, nullptr, E, N); }
assignments(A) ::= assignments(L) COMMA IDENT(N) EQ expr(E).
        { A = sql_listappend(S, L, E, N); }

alter_action(A) ::= ADD.                { A = 1; }
alter_action(A) ::= DROP.               { A = 0; }

// Template text and {expression} parts, joined left to right by CONCAT.
format_parts(A) ::= .                   { A = nullptr; }
format_parts(A) ::= format_parts(P) LBRACE expr(E) RBRACE.
        { A = P ? sql_newnode(S, OP_CONCAT, P, E) : E; }
format_parts(A) ::= format_parts(P) QUOTED(Q).
        { A = P ? sql_newnode(S, OP_CONCAT, P, Q) : Q; }

// ---- Expressions ----

expr(A) ::= IF(I) expr(C) THEN expr(T) ELSE expr(E).
        { A = sql_setnode(I, OP_IF, sql_newnode(S, SQL_NODE_IFTHENELSE, T, E), C); }
expr(A) ::= LP expr(E) RP.              { A = E; }

expr(A) ::= expr(L) OR(O) expr(R).      { A = sql_setnode(O, OP_OR, L, R); }
expr(A) ::= expr(L) AND(O) expr(R).     { A = sql_setnode(O, OP_AND, L, R); }
expr(A) ::= expr(L) GT(O) expr(R).      { A = sql_setnode(O, OP_GT, L, R); }
expr(A) ::= expr(L) LE(O) expr(R).      { A = sql_setnode(O, OP_LE, L, R); }
expr(A) ::= expr(L) LT(O) expr(R).      { A = sql_setnode(O, OP_LT, L, R); }
expr(A) ::= expr(L) GE(O) expr(R).      { A = sql_setnode(O, OP_GE, L, R); }
expr(A) ::= expr(L) NE(O) expr(R).      { A = sql_setnode(O, OP_NE, L, R); }
expr(A) ::= expr(L) EQ(O) expr(R).      { A = sql_setnode(O, OP_EQ, L, R); }
expr(A) ::= expr(L) BITAND(O) expr(R).  { A = sql_setnode(O, OP_BITAND, L, R); }
expr(A) ::= expr(L) BITOR(O) expr(R).   { A = sql_setnode(O, OP_BITOR, L, R); }
expr(A) ::= expr(L) LSHIFT(O) expr(R).  { A = sql_setnode(O, OP_LSHIFT, L, R); }
expr(A) ::= expr(L) RSHIFT(O) expr(R).  { A = sql_setnode(O, OP_RSHIFT, L, R); }
expr(A) ::= expr(L) PLUS(O) expr(R).    { A = sql_setnode(O, OP_PLUS, L, R); }
expr(A) ::= expr(L) MINUS(O) expr(R).   { A = sql_setnode(O, OP_MINUS, L, R); }
expr(A) ::= expr(L) STAR(O) expr(R).    { A = sql_setnode(O, OP_STAR, L, R); }
expr(A) ::= expr(L) SLASH(O) expr(R).   { A = sql_setnode(O, OP_SLASH, L, R); }
expr(A) ::= expr(L) REM(O) expr(R).     { A = sql_setnode(O, OP_REM, L, R); }
expr(A) ::= expr(L) LIKE(O) expr(R).    { A = sql_setnode(O, OP_LIKE, L, R); }
expr(A) ::= expr(L) MATCH(O) expr(R).   { A = sql_setnode(O, OP_MATCH, L, R); }
expr(A) ::= expr(L) NOTLIKE(O) expr(R). { A = sql_setnode(O, OP_NOTLIKE, L, R); }
expr(A) ::= expr(L) CONCAT(O) expr(R).  { A = sql_setnode(O, OP_CONCAT, L, R); }

expr(A) ::= NOT(O) expr(R).             { A = sql_setnode(O, OP_NOT, nullptr, R); }
expr(A) ::= MINUS(O) expr(R). [UMINUS]  { A = sql_setnode(O, OP_UMINUS, nullptr, R); }
expr(A) ::= PLUS expr(R). [UMINUS]      { A = R; }
expr(A) ::= BITNOT(O) expr(R). [UMINUS] { A = sql_setnode(O, OP_BITNOT, nullptr, R); }
expr(A) ::= REM(O) expr(R). [UMINUS]    { A = sql_callnode(S, O, R); }

// COUNT, MIN and MAX alone are names.
expr(A) ::= COUNT(N).                   { A = sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr); }
expr(A) ::= MIN(N).                     { A = sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr); }
expr(A) ::= MAX(N).                     { A = sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr); }
expr(A) ::= HASH(N).                    { A = N; }
expr(A) ::= AT(N).                      { A = N; }
expr(A) ::= TOTAL(N).                   { A = N; }
expr(A) ::= ROWCOUNT(N).                { A = N; }

expr(A) ::= COUNT(N) LP STAR RP.        { A = N; }
expr(A) ::= MIN(N) LP expr(E) RP.       { A = sql_setnode(N, OP_MIN, E, nullptr); }
expr(A) ::= MAX(N) LP expr(E) RP.       { A = sql_setnode(N, OP_MAX, E, nullptr); }
expr(A) ::= SUM(N) LP expr(E) RP.       { A = sql_setnode(N, OP_SUM, E, nullptr); }
expr(A) ::= MIN(N) LP expr(L) COMMA expr(R) RP. { A = sql_setnode(N, OP_MIN2, L, R); }
expr(A) ::= MAX(N) LP expr(L) COMMA expr(R) RP. { A = sql_setnode(N, OP_MAX2, L, R); }
expr(A) ::= ABS(N) LP expr(E) RP.       { A = sql_setnode(N, OP_ABS, nullptr, E); }
expr(A) ::= EVAL(N) LP expr(E) RP.      { A = sql_setnode(N, OP_EVAL, E, nullptr); }
expr(A) ::= EVAL_S(N) LP expr(E) RP.    { A = sql_setnode(N, OP_EVAL_S, E, nullptr); }
expr(A) ::= LAST_INSERT(N) LP expr(E) RP. { A = sql_setnode(N, OP_LAST_INSERT, E, nullptr); }
expr(A) ::= ATOI(N) LP expr(E) RP.      { A = sql_setnode(N, OP_ATOI, E, nullptr); }
expr(A) ::= PRINT(N) LP expr(E) RP.     { A = sql_setnode(N, OP_PRINT, E, nullptr); }
expr(A) ::= RUN(N) LP expr(E) RP.       { A = sql_setnode(N, OP_RUN, E, nullptr); }
expr(A) ::= SUBSTR(N) LP expr(X) COMMA(P) expr(Y) COMMA expr(Z) RP.
        { A = sql_setnode(N, OP_SUBSTR, X, sql_setnode(P, SQL_NODE_PAIR, Y, Z)); }
expr(A) ::= TOKEN(N) LP expr(L) COMMA expr(R) RP. { A = sql_setnode(N, OP_TOKEN, L, R); }
expr(A) ::= BIT(N) LP expr(L) COMMA expr(R) RP.   { A = sql_setnode(N, OP_BIT, L, R); }
expr(A) ::= RND(N) LP expr(L) COMMA expr(R) RP.   { A = sql_setnode(N, OP_RND, L, R); }

expr(A) ::= HEXNUMBER(N).               { A = sql_hexnode(N); }
expr(A) ::= NUMBER(N).                  { A = sql_numbernode(N); }
expr(A) ::= QPARAM(N).                  { A = sql_paramnode(S, N); }
expr(A) ::= SPARAM(N).                  { A = sql_paramnode(S, N); }
expr(A) ::= GPARAM(N).                  { A = sql_paramnode(S, N); }
expr(A) ::= QUOTED(N).                  { A = sql_quotednode(N); }
expr(A) ::= IDENT(N).                   { A = sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr); }

expr(A) ::= expr(E) COLON(C) IDENT(N).
        { A = sql_colonnode(C, E, sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr)); }

expr(A) ::= row_lookup(L) DOT(O) IDENT(N).
        { A = sql_setnode(O, OP_ACCESS_ROW_I, L, sql_setnode(N, OP_STRING, nullptr, nullptr)); }
expr(A) ::= row_lookup(L) CARET(O) IDENT(N).
        { A = sql_setnode(O, OP_ACCESS_ROW_S, L, sql_setnode(N, OP_STRING, nullptr, nullptr)); }
expr(A) ::= row_lookup(L) DOT(O) LP expr(E) RP.   { A = sql_setnode(O, OP_ACCESS_ROW_I, L, E); }
expr(A) ::= row_lookup(L) CARET(O) LP expr(E) RP. { A = sql_setnode(O, OP_ACCESS_ROW_S, L, E); }
expr(A) ::= CARET(O) IDENT(N).
        { A = sql_setnode(O, OP_UPVALUE_S, sql_setnode(N, OP_STRING, nullptr, nullptr), nullptr); }
expr(A) ::= DOT(O) IDENT(N).
        { A = sql_setnode(O, OP_UPVALUE_I, sql_setnode(N, OP_STRING, nullptr, nullptr), nullptr); }
expr(A) ::= CARET(O) IDENT(N) LP expr(E) RP.
        { A = sql_setnode(O, OP_CFUNC_S, sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr), E); }
expr(A) ::= DOT(O) IDENT(N) LP expr(E) RP.
        { A = sql_setnode(O, OP_CFUNC_I, sql_setnode(N, SQL_NODE_IDENT, nullptr, nullptr), E); }
expr(A) ::= BACKQUOTE(O) expr(E) BACKQUOTE.       { A = sql_setnode(O, OP_EXTERN, E, nullptr); }

// Every PS_ and T_ name has the number 0.
expr(A) ::= PSNAME(N).                  { A = sql_setnode(N, OP_PS, nullptr, nullptr); }
expr(A) ::= PSNAME(N) LP expr(E) RP.    { A = sql_setnode(N, OP_PS_X, E, nullptr); }
expr(A) ::= TNAME(N).
        { A = sql_setnode(N, OP_RUN, sql_newnode(S, OP_INTEGER, nullptr, nullptr), nullptr); }

column_ref(A) ::= IDENT(T) DOT(O) IDENT(C).
        { A = sql_setnode(O, OP_DOT, sql_setnode(T, OP_STRING, nullptr, nullptr),
                          sql_setnode(C, OP_STRING, nullptr, nullptr)); }
row_lookup(A) ::= column_ref(C) LBRACKET(O) expr(K) RBRACKET.
        { A = sql_setnode(O, OP_LOOKUP_I, C, K); }

%code {

// The generated terminal numbers must be the token kinds.
#include "sql_parser_gen.h"

#define SQLP_SAME(X) static_assert(SQLP_##X == TK_##X, "terminal " #X " is off its token kind");
SQLP_SAME(IF) SQLP_SAME(THEN) SQLP_SAME(ELSE) SQLP_SAME(LBRACE) SQLP_SAME(RBRACE)
SQLP_SAME(CONCAT) SQLP_SAME(COLON) SQLP_SAME(OR) SQLP_SAME(AND) SQLP_SAME(NOT)
SQLP_SAME(LIKE) SQLP_SAME(MATCH) SQLP_SAME(NE) SQLP_SAME(EQ) SQLP_SAME(UNUSED15)
SQLP_SAME(NOTLIKE) SQLP_SAME(GT) SQLP_SAME(LE) SQLP_SAME(LT) SQLP_SAME(GE)
SQLP_SAME(UNUSED21) SQLP_SAME(BITAND) SQLP_SAME(BITOR) SQLP_SAME(LSHIFT) SQLP_SAME(RSHIFT)
SQLP_SAME(PLUS) SQLP_SAME(MINUS) SQLP_SAME(STAR) SQLP_SAME(SLASH) SQLP_SAME(REM)
SQLP_SAME(UNUSED31) SQLP_SAME(UMINUS) SQLP_SAME(UNUSED33) SQLP_SAME(BITNOT) SQLP_SAME(SEMI)
SQLP_SAME(LP) SQLP_SAME(RP) SQLP_SAME(COUNT) SQLP_SAME(MIN) SQLP_SAME(MAX)
SQLP_SAME(HASH) SQLP_SAME(AT) SQLP_SAME(TOTAL) SQLP_SAME(ROWCOUNT) SQLP_SAME(COMMA)
SQLP_SAME(ABS) SQLP_SAME(EVAL) SQLP_SAME(EVAL_S) SQLP_SAME(LAST_INSERT) SQLP_SAME(HEXNUMBER)
SQLP_SAME(NUMBER) SQLP_SAME(QPARAM) SQLP_SAME(GPARAM) SQLP_SAME(IDENT) SQLP_SAME(ATOI)
SQLP_SAME(QUOTED) SQLP_SAME(SPARAM) SQLP_SAME(PRINT) SQLP_SAME(RUN) SQLP_SAME(SUBSTR)
SQLP_SAME(TOKEN) SQLP_SAME(BIT) SQLP_SAME(SUM) SQLP_SAME(DOT) SQLP_SAME(LBRACKET)
SQLP_SAME(RBRACKET) SQLP_SAME(CARET) SQLP_SAME(RND) SQLP_SAME(BACKQUOTE) SQLP_SAME(PSNAME)
SQLP_SAME(TNAME) SQLP_SAME(NUMERIC) SQLP_SAME(SAVE) SQLP_SAME(SEARCH) SQLP_SAME(STRING)
SQLP_SAME(TABLE) SQLP_SAME(TEMP) SQLP_SAME(UNIQUE) SQLP_SAME(UPDATE) SQLP_SAME(VALUES)
SQLP_SAME(VARCHAR) SQLP_SAME(RANDOM) SQLP_SAME(OFFSET) SQLP_SAME(LIMIT) SQLP_SAME(CREATE)
SQLP_SAME(EXISTS) SQLP_SAME(BOOL) SQLP_SAME(SELECT) SQLP_SAME(AS) SQLP_SAME(FROM)
SQLP_SAME(WHERE) SQLP_SAME(SORT) SQLP_SAME(SYNC) SQLP_SAME(ON) SQLP_SAME(FUNCTION)
SQLP_SAME(INTO) SQLP_SAME(ROWS) SQLP_SAME(INSERT) SQLP_SAME(SET) SQLP_SAME(CS)
SQLP_SAME(DESC) SQLP_SAME(ASC) SQLP_SAME(DELETE) SQLP_SAME(ALTER) SQLP_SAME(ADD)
SQLP_SAME(DROP) SQLP_SAME(FORMAT) SQLP_SAME(EXPRESSION) SQLP_SAME(DEFINE) SQLP_SAME(SCHEMA)
#undef SQLP_SAME
static_assert(YYNTOKEN == TK_NUM_KINDS, "every token kind must be a terminal");
static_assert(YYSTACKDEPTH == SQL_PARSER_DEPTH, "the parser's stack depth");

void* sql_parsercreate()
{
    return sql_lemonAlloc(malloc);
}

void sql_parserfeed(void* parser, int kind, sql_token* record, sql_compilestate* state)
{
    sql_lemon(parser, kind, record, state);
}

void sql_parserfree(void* parser)
{
    if (parser != nullptr)
        sql_lemonFree(parser, free);
}

}

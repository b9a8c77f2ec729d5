#pragma once

// The resource index: which resources exist and where each one's bytes come
// from, kept in tables of the one SQL database:
//   aliases     id, name, path               the path aliases "home" and "install"
//   overrides   id, path, priority           override sources; higher priority wins
//   resources   id, name, type, nID,         one row per known resource: its key
//               override_id, zip_id, pRes    locator, supplying override and zip
//                                            member (-1: none), and the handle of
//                                            its resource object (0: none yet)
//   zips_files  id, zip_id, full, path,      one row per stored member of an
//               name, ext, offset, size      installed zip archive
//   languages   id, name, locale, text, voice
//   types       ext, type                    extension to resource type
//
// Paths are written with aliases: "home:/" is the user's folder of the game,
// "install:/" the folder that was current at start-up.

#include <cstddef>
#include <cstdint>

#include "foundation/CString.h"

typedef struct sql_database sql_database;
struct CLocatedFile;

inline constexpr char kInstallPrefix[] = "install:/";
inline constexpr size_t kInstallPrefixLength = sizeof kInstallPrefix - 1;

// The program's one database. Set by whoever opens it, before the resource
// manager starts.
extern sql_database* g_pDatabase;

// The current language, a locale name such as "en_US"; fixed at start-up.
extern char g_szLanguage[16];
const char* GetLanguage();

// True when the text is a usable locale name: 1 to 15 letters, digits, '_'
// or '-'. Anything else could lead a per-language path out of its folder.
bool IsLocaleName(const char* pszLocale);

// Builds the tables and fills them: aliases, languages, fixed and user
// override rows, zip archives, the key file, and the full override walk.
bool InitResourceManager();

// The path with its alias replaced by the folder it stands for; unchanged
// when it has no alias or the alias is unknown. The result lives in the SQL
// engine's formatting ring: copy it to keep it.
const char* ResolveAliasPath(const char* pszPath);

// True when at least one file (not a folder) matches the pattern.
bool FileExistsAlias(const char* pszPattern);

// Creates every folder after the alias of pszPath, one level at a time.
// True at once for a path without an alias.
bool CreateFolders(const char* pszPath);

// Deletes a file, clearing its read-only bit first. True when it is gone.
bool DeleteFileAlias(const char* pszPath);

// Deletes the files (not the folders) of a folder, then the folder itself.
bool DeleteFolderContents(const char* pszPath);

// The override walk: registers every file of every override source that
// matches the name and extension patterns ("*" and "*" for all), lowest
// priority first, so that the highest-priority source wins.
void RescanOverrides(const char* pszName, const char* pszExt);

// Records that override row nOverride (and zip member row nZip, or -1)
// supplies the resource; a loaded object from another source is released so
// its next demand reads the new bytes.
void RegisterOverrideFile(const char* pszName, int32_t nType, int32_t nOverride, int32_t nZip);

// Unloads every resource supplied by override row nOverride and gives the
// resources back to their other sources.
void ReleaseOverrideResources(int32_t nOverride);

// The override walk remembers which folder it left each file's rows with,
// so that the next walk searches the index only for files whose rows may
// have moved since. It trusts that memory only while every write to the
// table resources since was made between these two calls: the write may move
// the rows of one name and type (pszName; null when it moves none), which
// the walk then searches again. Any other write makes the next walk search
// for every file.
bool BeginIndexWrite();
void EndIndexWrite(bool bBegun, const char* pszName, int32_t nType);

// Releases the loaded data of the resource object behind a handle of the
// handle table. The resource objects install it; until then nothing is
// loaded, so there is nothing to release.
typedef void (*ResourceReleaseFunction)(int32_t hRes);
extern ResourceReleaseFunction g_pfnReleaseResource;

// Adds one key-file entry to the table resources: the name as stored (case
// unchanged, at most 8 characters), the type and the locator.
void IndexKeyResource(const uint8_t* pName, uint16_t nType, uint32_t nLocator);

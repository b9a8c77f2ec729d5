// Arbitrary text as a menu script: compiled into a fresh database's menu
// tables, then every top-level block is drawn twice through the draw layer
// on a GL context of SDL's offscreen driver (views flush as they set their
// scissor box; the rest of each frame's lists is dropped). The cell "FZCELL",
// the mosaic "FZMOS" and the bitmap "FZBMP" are there for rows to name. Any
// failure must come back as a message; the walk must end however the
// blocks, templates and statements refer to each other. After a NUL byte
// the rest of the input becomes events, eight bytes each (kind, x, y, key
// or button, text), handed to the input walk between the two draws.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_gl.h"
#include "fuzz/resource_scratch_index.h"
#include "libsql/sql.h"
#include "ui/Menu.h"
#include "ui/MenuInput.h"
#include "video/DrawLayer.h"
#include "video/bam_writer.h"
#include "video/mos_writer.h"

namespace {

void QuietLog(void*, int, SDL_LogPriority, const char*) {}
void QuietSql(const char*, ...) {}

void AddResource(const char* pszName, uint16_t nType, const Bytes& bytes)
{
    CResRef name;
    name = pszName;
    CRes* pRes = GetResObject(name, nType, true);
    pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), -1, true);
}

void AddPictures()
{
    static const Bytes s_cell = [] {
        BamV1 bam;
        bam.frames.push_back(BamFrame{6, 4, 3, 2, true, Bytes(24, 1)});
        bam.frames.push_back(BamFrame{20, 9, -4, 30, true, Bytes(180, 2)});
        bam.lookup = {0, 1};
        bam.sequences = {BamSequence{2, 0}};
        bam.palette[1] = 0x0000FFu;
        bam.palette[2] = 0x00FF00u;
        return WriteBamV1(bam);
    }();
    static const Bytes s_mosaic = WriteMosV1(16, 8, 64, 1, 1, {MosBlock{{0, 0x00FF00u}, Bytes(128, 1)}});
    static const Bytes s_bitmap = WriteBmp(4, 24, std::vector<Bytes>(3, Bytes(12, 0x80)));
    AddResource("FZCELL", RES_TYPE_BAM, s_cell);
    AddResource("FZMOS", RES_TYPE_MOS, s_mosaic);
    AddResource("FZBMP", RES_TYPE_BMP, s_bitmap);
}

// One event of eight input bytes: the kind, x and y (16 bits each), a key
// or button byte and one character of text.
SDL_Event MakeEvent(const uint8_t* p)
{
    static const uint32_t s_kinds[] = {SDL_KEYDOWN,         SDL_KEYUP,         SDL_TEXTINPUT, SDL_MOUSEMOTION,
                                       SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_TEXTEDITING};
    SDL_Event event{};
    event.type = s_kinds[p[0] % 8];
    const int32_t x = int16_t(p[1] | p[2] << 8), y = int16_t(p[3] | p[4] << 8);
    static const int32_t s_keys[] = {SDLK_ESCAPE, SDLK_RETURN, 0x4000009E, SDLK_BACKSPACE, 0x40000050, 'a'};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: event.key.keysym.sym = p[5] < 6 ? s_keys[p[5]] : p[5]; break;
    case SDL_TEXTINPUT: event.text.text[0] = char(p[6] == 0 ? 'x' : p[6]); break;
    case SDL_MOUSEMOTION:
        event.motion.x = x, event.motion.y = y;
        event.motion.state = p[5] & 7;
        event.motion.xrel = int8_t(p[6]), event.motion.yrel = int8_t(p[7]);
        break;
    case SDL_MOUSEWHEEL: event.wheel.y = int8_t(p[6]); break;
    default:
        event.button.x = x, event.button.y = y;
        event.button.button = uint8_t(1 + p[5] % 3);
        break;
    }
    return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static const bool s_bReady = [] {
        SDL_LogSetOutputFunction(QuietLog, nullptr);
        g_pfnResourceLog = nullptr;
        OpenScratchIndex();
        if (!bench::OpenContext(640, 480))
            return false;
        bench::StartDrawLayer(640, 480);
        AddPictures();
        return true;
    }();
    if (!s_bReady || nSize > (1u << 16))
        return 0;
    const uint8_t* pEnd = static_cast<const uint8_t*>(memchr(pInput, 0, nSize));
    const size_t nText = pEnd != nullptr ? size_t(pEnd - pInput) : nSize;
    const std::string text(reinterpret_cast<const char*>(pInput), nText);
    const uint8_t* pEvents = pInput + nText + (pEnd != nullptr ? 1 : 0);
    const size_t nEvents = std::min<size_t>((nSize - size_t(pEvents - pInput)) / 8, 64);
    sql_database* db = sql_open(nullptr, 1);
    sql_setmessagecallback(db, QuietSql);
    sql_exec(db, "CREATE TABLE cfunctions( name string, cfunction integer );");
    MenuCreateControlTables(db);
    MenuLoadScript(db, text.c_str());
    std::vector<int32_t> menus;
    sql_query(db, "SELECT id FROM controls SEARCH parent -1 LIMIT 16;");
    while (sql_query(db, nullptr) != 0)
        menus.push_back(sql_columnasint(db, 0));
    for (int32_t nMenu : menus) {
        for (int nFrame = 0; nFrame < 2; nFrame++) {
            MenuDraw(db, nMenu, 0, 0, 640, 480);
            DrawResetLists();
            for (size_t k = 0; nFrame == 0 && k < nEvents; k++) {
                SDL_Event event = MakeEvent(pEvents + 8 * k);
                MenuHandleInput(db, nMenu, &event, 0, 0, 640, 480);
            }
        }
    }
    sql_close(db);
    // A capture started by one input must not swallow the next one's events.
    if (MenuIsCapturing()) {
        SDL_Event release{};
        release.type = SDL_KEYUP;
        sql_database* pScratch = sql_open(nullptr, 1);
        sql_setmessagecallback(pScratch, QuietSql);
        MenuHandleInput(pScratch, -1, &release, 0, 0, 640, 480);
        sql_close(pScratch);
    }
    return 0;
}

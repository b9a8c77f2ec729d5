// Two item and form effects beside the creature operations they are built
// on, on a creature in no area with the application started:
// - one pass of a full polymorph whose form is in place (it loads the form's
//   record into a temporary creature every pass) beside loading that record
//   into an empty creature and deleting it;
// - "CREATE_ITEM" then "DESTROY_ITEM" of one item beside GiveItem and
//   DestroyItemInSlot called directly on the same slot.
// Both sides drop the iteration's messages and the destroyed items queued
// for deletion. Target: each effect side at most 1.5 times its peer, both
// measured in this run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "bench/bench_application.h"
#include "bench/bench_verdict.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr const char* kFormName = "OSBEAST";
constexpr const char* kItemName = "OSGEM";
constexpr int kFirstPackSlot = 18;

std::vector<uint8_t> FormRecord()
{
    cre_writer::Creature c;
    c.animation = 0x6100;
    c.abilities[0] = 18;
    return cre_writer::Write(c);
}

void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream("override/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void AddFiles()
{
    Write(std::string(kFormName) + ".cre", FormRecord());
    Write(std::string(kItemName) + ".itm", itm_writer::Write(itm_writer::Item{}));
}

CGameSprite* Holder()
{
    static CGameSprite* s_pHolder = [] {
        cre_writer::Creature c;
        c.animation = 0x6000;
        const std::vector<uint8_t> record = cre_writer::Write(c);
        return new CGameSprite(record.data(), uint32_t(record.size()), "holder");
    }();
    return s_pHolder;
}

std::unique_ptr<CGameEffect> Named(uint16_t nOpcode, uint32_t nParam2, const char* pszName)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = 1;
    record.m_nParam2 = nParam2;
    std::strncpy(record.m_resRef, pszName, sizeof record.m_resRef);
    return std::unique_ptr<CGameEffect>(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
}

void Drop()
{
    g_pOstrelMesoth->GetObjectMessageHandler().FlushQueue();
    g_pOstrelMesoth->GetObjectGame()->DeleteQueuedObjects();
}

void PolymorphPass(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* p = Holder();
    std::unique_ptr<CGameEffect> pForm = Named(135, 0, kFormName);
    pForm->ApplyEffect(*p);   // the form in place: every later pass renews it
    Drop();
    for (auto _ : state) {
        pForm->ApplyEffect(*p);
        benchmark::DoNotOptimize(p->GetDerivedStats().m_flags);
        Drop();
    }
    if (pForm->GetParam1() != 0x6100)
        state.SkipWithError("the form was not taken");
}
BENCHMARK(PolymorphPass);

void ReloadRecord(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    const std::vector<uint8_t> record = FormRecord();
    for (auto _ : state) {
        auto pForm = std::make_unique<CGameSprite>();
        benchmark::DoNotOptimize(pForm->ReloadFromRecord(record.data(), uint32_t(record.size())));
        pForm.reset();
        Drop();
    }
}
BENCHMARK(ReloadRecord);

void CreateDestroyEffects(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* p = Holder();
    // Built once: what is measured is their application.
    std::unique_ptr<CGameEffect> pCreate = Named(122, 0, kItemName);
    std::unique_ptr<CGameEffect> pDestroy = Named(123, 0, kItemName);
    for (auto _ : state) {
        pCreate->ApplyEffect(*p);
        pDestroy->ApplyEffect(*p);
        Drop();
    }
    if (p->GetEquipment().m_items[kFirstPackSlot] != nullptr)
        state.SkipWithError("the item stayed");
}
BENCHMARK(CreateDestroyEffects);

void GiveAndDestroy(benchmark::State& state)
{
    if (!bench::StartApplication(AddFiles)) {
        state.SkipWithError("cannot start the application");
        return;
    }
    CGameSprite* p = Holder();
    CResRef name;
    name = kItemName;
    for (auto _ : state) {
        p->GiveItem(new CItem(name, 0, 0, 0, 0, 0), 1, 0, 0, 0);
        p->DestroyItemInSlot(kFirstPackSlot);
        Drop();
    }
}
BENCHMARK(GiveAndDestroy);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(
        argc, argv,
        {Pair("a full polymorph's pass beside loading its form's record", "PolymorphPass", "ReloadRecord", 1.5),
         Pair("CREATE_ITEM and DESTROY_ITEM beside GiveItem and DestroyItemInSlot", "CreateDestroyEffects",
              "GiveAndDestroy", 1.5)});
}

// Posting and running 100,000 object messages outside a session, against
// the plainest queue: a vector of owned messages filled and walked with a
// virtual call. The handler should stay within 1.5 times the plain queue.
#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <memory>
#include <vector>

#include "messages/ObjectMessage.h"
#include "messages/ObjectMessageHandler.h"

namespace {

constexpr int kMessages = 100000;

int64_t s_nRuns = 0;

class CCountMessage : public CObjectMessage {
public:
    CCountMessage() : CObjectMessage(-1, -1) {}
    uint8_t GetSubtype() const override { return 37; }
    void Run() override { s_nRuns++; }
};

void BM_HandlerAddAndUpdate(benchmark::State& state)
{
    CObjectMessageHandler handler;
    for (auto _ : state) {
        for (int i = 0; i < kMessages; i++)
            handler.AddMessage(new CCountMessage, false);
        handler.Update();
    }
    benchmark::DoNotOptimize(s_nRuns);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_HandlerAddAndUpdate)->Unit(benchmark::kMillisecond);

// Peer: the same messages, owned by a vector, each run by its virtual call
// in the order posted and then destroyed, as the handler does outside a
// session.
void BM_VectorFillAndWalk(benchmark::State& state)
{
    std::vector<std::unique_ptr<CObjectMessage>> messages;
    for (auto _ : state) {
        for (int i = 0; i < kMessages; i++)
            messages.emplace_back(new CCountMessage);
        for (auto& pMessage : messages)
            pMessage->Run();
        messages.clear();
    }
    benchmark::DoNotOptimize(s_nRuns);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_VectorFillAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    using bench_verdict::Pair;
    return bench_verdict::RunPairs(argc, argv, {Pair("message queue", "BM_HandlerAddAndUpdate", "BM_VectorFillAndWalk", 1.5)});
}

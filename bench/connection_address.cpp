// The connection screen's address check over 100,000 valid and invalid
// texts beside the same texts through the C library's formatted scan.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "screens/connection/ConnectionAddress.h"

namespace {

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> s_texts = [] {
        const char* const kForms[] = {"192.168.%d.1", " 10.0.0.%d", "1.2.3.%d56", "%d.2.3", "127.0.0.%d:47630",
                                      "OSTAR%d", "99999999999.%d.1.1", "172.16.%d.254 "};
        std::vector<std::string> texts;
        texts.reserve(100000);
        char szText[64];
        for (int i = 0; i < 100000; i++) {
            std::snprintf(szText, sizeof(szText), kForms[i % 8], i % 256);
            texts.emplace_back(szText);
        }
        return texts;
    }();
    return s_texts;
}

void BM_AddressCheck(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    for (auto _ : state) {
        int nValid = 0;
        for (const std::string& str : texts)
            nValid += IsDottedAddress(str.data(), str.size()) ? 1 : 0;
        benchmark::DoNotOptimize(nValid);
    }
}
BENCHMARK(BM_AddressCheck);

void BM_AddressScan(benchmark::State& state)
{
    const std::vector<std::string>& texts = Texts();
    for (auto _ : state) {
        int nValid = 0;
        for (const std::string& str : texts) {
            int a = 0, b = 0, c = 0, d = 0, n = 0;
            if (std::sscanf(str.c_str(), "%d.%d.%d.%d%n", &a, &b, &c, &d, &n) == 4 && size_t(n) == str.size() &&
                a >= 0 && a <= 255 && b >= 0 && b <= 255 && c >= 0 && c <= 255 && d >= 0 && d <= 255)
                nValid++;
        }
        benchmark::DoNotOptimize(nValid);
    }
}
BENCHMARK(BM_AddressScan);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(argc, argv, {bench_verdict::Pair("connection address check", "BM_AddressCheck",
                                                                "BM_AddressScan", 1.0)});
}

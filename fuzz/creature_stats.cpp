// Feeds arbitrary bytes to the statistics images that peers send: the
// scalar image (taken only at its exact size) and the colour-range,
// colour-effect and weapon-immunity lists (whole records only), then copies
// the block and combines it with itself as a bonus.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "creature/DerivedStats.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// The next piece of the input: its first byte says how many bytes follow.
std::vector<uint8_t> Piece(const uint8_t*& data, size_t& size)
{
    if (size == 0)
        return {};
    size_t n = std::min<size_t>(data[0], size - 1);
    std::vector<uint8_t> piece(data + 1, data + 1 + n);
    data += 1 + n, size -= 1 + n;
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    CDerivedStats stats;
    // The first 692 bytes are the image when there are that many; a shorter
    // input is offered whole and must be refused.
    const size_t nImage = size >= CDerivedStats::kScalarImageSize ? CDerivedStats::kScalarImageSize : size;
    std::vector<uint8_t> image(data, data + nImage);
    if (stats.UnmarshalScalars(image.data(), uint32_t(image.size())) != (nImage == CDerivedStats::kScalarImageSize))
        abort();
    data += nImage, size -= nImage;
    std::vector<uint8_t> ranges = Piece(data, size), effects = Piece(data, size), weapons = Piece(data, size);
    stats.UnmarshalColorRanges(ranges.data(), uint32_t(ranges.size()));
    stats.UnmarshalColorEffects(effects.data(), uint32_t(effects.size()));
    stats.UnmarshalWeaponImmunities(weapons.data(), uint32_t(weapons.size()));
    if (stats.m_colorRanges.size() > ranges.size() / 2 || stats.m_colorEffects.size() != effects.size() / 12 ||
        stats.m_weaponImmunities.size() != weapons.size() / 16)
        abort();
    CDerivedStats copy;
    copy = stats;
    copy += stats;
    copy.Limit();
    for (int16_t id = -1; id <= CDerivedStats::kStatCount; id++)
        (void)copy.GetStat(id);
    uint8_t* pImage = nullptr;
    uint32_t nSize = 0;
    copy.MarshalScalars(pImage, nSize);
    CDerivedStats back;
    if (!back.UnmarshalScalars(pImage, nSize))
        abort();
    delete[] pImage;
    return 0;
}

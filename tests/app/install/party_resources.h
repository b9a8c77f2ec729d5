#pragma once

// The front screens' part of the generated installation: the splash
// sequences, the party screen's panel file "GUIPARTY", the third campaign's
// six pre-made characters with their portraits, and the tables they read.
//
//   SplashSc   OSTSPL1 (400 x 300 of kSplashGrey[0]) for 3 ticks, then
//              OSTSPL2 (1020 x 1000, rows above 120 kSplashGrey[1], the
//              rest kSplashGrey[2]) for 2; its default leads back to the
//              start screen. (The second table's name, "SPLASHSC2", is
//              longer than a resource name: it reads as this table.)
//   GUIPARTY   panel 0 at (0, 0) 1024 x 768 over OSTBACK: slot buttons
//              0-5 at (60, 60 + 100 s) 200 x 40, portraits 7-12 at
//              (300, 40 + 100 s) 80 x 80, name labels 13-18 at
//              (420, 60 + 100 s) 400 x 40, done 6 at (60, 690) and back 19
//              at (300, 690), 200 x 40; panel 1 the details at (312, 284)
//              400 x 200 over OSTPOPUP: texts 2 (0, 5) and 3 (0, 80),
//              400 x 70, done 1 at (100, 155)
//   TDMCH0-5   the pre-made characters (kCharacters) with their small
//              portraits (60 x 60 of kPortraitGrey[s])
//   STARTDM    the third campaign's start: OSTAR1 at (310, 420); no start
//              experience of its own
//   SplSrcKn   row 1 (wizard level 1): "3", "2"

#include <cstdint>
#include <vector>

#include "app/install/start_resources.h"
#include "creature/cre_writer.h"
#include "game/rule_tables.h"

namespace party_resources {

using start_resources::Place;

inline constexpr uint8_t kSplashGrey[3] = {0x90, 0x44, 0xC4};
inline constexpr uint8_t kPortraitGrey[6] = {0x58, 0x64, 0x70, 0x7C, 0x88, 0x94};
inline constexpr int32_t kSplashLargeWidth = 1020, kSplashLargeHeight = 1000, kSplashLargeBand = 120;
inline constexpr int32_t kSplashSmallWidth = 400, kSplashSmallHeight = 300;

struct CPremade {
    const char* pszResource;  // creature resource
    uint32_t nNameStrref;
    const char* pszName;
    uint8_t nClass;
    uint8_t nStrength, nExceptional;
    // Small portraits differ before their last letter: a creature whose
    // portrait shares the protagonist's stem gets a replacement.
    const char* pszPortrait;
};
// Slot 1 is a cleric/mage (class 14) who knows OSMAG01 and OSPRI01; slot 0
// has strength 18/100, slot 2 a plain 18.
inline constexpr CPremade kCharacters[6] = {
    {"TDMCH0", 90100, "Orvana Thessaly", 2, 18, 100, "PTORVA"}, {"TDMCH1", 90101, "Beldric Amsel", 14, 12, 0, "PTBELD"},
    {"TDMCH2", 90102, "Halvard Quell", 2, 18, 0, "PTHALV"},     {"TDMCH3", 90103, "Isolde Marrow", 4, 11, 0, "PTISOL"},
    {"TDMCH4", 90104, "Perrin Vask", 3, 13, 0, "PTPERR"},       {"TDMCH5", 90105, "Wenna Drake", 1, 9, 0, "PTWENN"},
};

Place SlotButton(int32_t nSlot);
Place Portrait(int32_t nSlot);
Place NameLabel(int32_t nSlot);
Place DoneButton();
Place BackButton();
Place DetailsDone();

// The creature record of a pre-made character.
cre_writer::Creature Premade(int nSlot);

void AddPartyResources(std::vector<Bytes>& files, std::vector<KeyEntry>& entries);
void AddPartyStrings(std::vector<tlk_writer::Entry>& strings);
// The tables of the override folder: the splash sequence, STARTDM and SplSrcKn.
std::vector<rule_tables::Table> PartyTables();

}  // namespace party_resources

#pragma once

// The rule tables in member order: T is a text table, I a symbol table
// (loaded without its id index), K the kit list, after which the kit-table
// array stands. Each entry gives the member's name and the resource name.

// clang-format off
#define OSTREL_RULE_TABLES(T, I, K) \
    T(RModCHR, "RModCHR") T(RModRep, "RModRep") T(Reputati, "Reputati") I(NoDecode, "NoDecode") \
    T(Profs, "Profs") T(ProfsMax, "ProfsMax") T(SKillRac, "SKillRac") T(SkillDex, "SkillDex") \
    T(SkillBrd, "SkillBrd") T(SkillRng, "SkillRng") T(AbRaceRq, "AbRaceRq") T(AbRaceAd, "AbRaceAd") \
    T(AbClasRq, "AbClasRq") T(AbClsMod, "AbClsMod") T(AbDCScRq, "AbDCScRq") T(AbDCDsRq, "AbDCDsRq") \
    T(SavePrs, "SavePrs") T(SaveWar, "SaveWar") T(SaveWiz, "SaveWiz") T(SaveRog, "SaveRog") \
    T(SaveCnDH, "SaveCnDH") T(SaveCnG, "SaveCnG") T(SaveMONK, "SaveMONK") T(HPCLASS, "HPCLASS") \
    T(HPCONBon, "HPCONBon") T(StrtGold, "StrtGold") T(THAC0, "THAC0") T(MxSplPrs, "MxSplPrs") \
    T(MxSplPal, "MxSplPal") T(MxSplRan, "MxSplRan") T(MxSplWiz, "MxSplWiz") T(MxSplBrd, "MxSplBrd") \
    T(MxSplSRC, "MxSplSRC") T(MXSPLDD, "MXSPLDD") T(MxSplWIS, "MxSplWIS") T(MxSplDru, "MxSplDru") \
    T(SplSrcKn, "SplSrcKn") T(Backstab, "Backstab") T(XPLevel, "XPLevel") T(LayHands, "LayHands") \
    I(Instant, "Instant") I(ACTSLEEP, "ACTSLEEP") T(MONSUM01, "MONSUM01") T(MONSUM02, "MONSUM02") \
    T(MONSUM03, "MONSUM03") T(ANISUM01, "ANISUM01") T(ANISUM02, "ANISUM02") T(STRMOD, "STRMOD") \
    T(STRMODEX, "STRMODEX") T(INTOXMOD, "INTOXMOD") T(FATIGMOD, "FATIGMOD") T(EFFTEXT, "EFFTEXT") \
    T(INTERACT, "INTERACT") T(DEATH, "DEATH") T(SPELLS, "SPELLS") T(TOOLTIP, "TOOLTIP") T(STARTARE, "STARTARE") \
    T(STARTPOS, "STARTPOS") T(SPRKLCLR, "SPRKLCLR") T(MONTHS, "MONTHS") T(YEARS, "YEARS") \
    T(DEXMOD, "DEXMOD") T(PDIALOG, "PDIALOG") T(CHARSND, "CHARSND") T(RNDEQUIP, "RNDEQUIP") \
    T(RNDTREAS, "RNDTREAS") T(RNDMAGIC, "RNDMAGIC") T(RNDSCROL, "RNDSCROL") T(RNDWEP, "RNDWEP") \
    T(INTERDIA, "INTERDIA") T(INTMOD, "INTMOD") T(DONARUMR, "DONARUMR") T(AREALINK, "AREALINK") \
    T(AREALINS, "AREALINS") T(CACHVALD, "CACHVALD") T(ScrpDesc, "ScrpDesc") T(StatDesc, "StatDesc") \
    T(MastArea, "MastArea") T(MoviDesc, "MoviDesc") T(SpelDesc, "SpelDesc") T(BntyChnc, "BntyChnc") \
    T(NPCLevel, "NPCLevel") T(NPCLvl25, "NPCLvl25") T(Death, "Death") T(Alignmnt, "Alignmnt") \
    T(REPMODST, "REPMODST") T(repstart, "repstart") T(xpcap, "xpcap") T(WSPECIAL, "WSPECIAL") \
    T(WSPATCK, "WSPATCK") T(Lore, "Lore") T(LoreBon, "LoreBon") T(CHRMODST, "CHRMODST") \
    T(RaisDead, "RaisDead") T(HAPPY, "HAPPY") T(RepTxt, "RepTxt") T(Portrait, "Portrait") \
    T(IntoxCON, "IntoxCON") T(CSOUND, "CSOUND") T(itemexcl, "itemexcl") I(CHASE, "CHASE") \
    I(VEFProj, "VEFProj") I(Projectl, "Projectl") T(ContCond, "ContCond") T(ContTarg, "ContTarg") \
    T(ABSTART, "ABSTART") T(WeapProf, "WeapProf") T(CLABFI01, "CLABFI01") T(CLABFI02, "CLABFI02") \
    T(CLABFI03, "CLABFI03") T(CLABFI04, "CLABFI04") T(CLABPA01, "CLABPA01") T(CLABPA02, "CLABPA02") \
    T(CLABPA03, "CLABPA03") T(CLABPA04, "CLABPA04") T(CLABPA05, "CLABPA05") T(CLABRN01, "CLABRN01") \
    T(CLABRN02, "CLABRN02") T(CLABRN03, "CLABRN03") T(CLABRN04, "CLABRN04") T(CLABRN05, "CLABRN05") \
    T(CLABTH01, "CLABTH01") T(CLABTH02, "CLABTH02") T(CLABTH03, "CLABTH03") T(CLABTH04, "CLABTH04") \
    T(CLABBA01, "CLABBA01") T(CLABBA02, "CLABBA02") T(CLABBA03, "CLABBA03") T(CLABBA04, "CLABBA04") \
    T(CLABDR01, "CLABDR01") T(CLABDR02, "CLABDR02") T(CLABDR03, "CLABDR03") T(CLABDR04, "CLABDR04") \
    T(CLABPR01, "CLABPR01") T(CLABPR02, "CLABPR02") T(CLABPR03, "CLABPR03") T(CLABPR04, "CLABPR04") \
    T(CLABMA01, "CLABMA01") T(CLABMA02, "CLABMA02") T(CLABMA03, "CLABMA03") T(CLABMA04, "CLABMA04") \
    T(CLABMA05, "CLABMA05") T(CLABMA06, "CLABMA06") T(CLABMA07, "CLABMA07") T(CLABMA08, "CLABMA08") \
    T(CLABMA09, "CLABMA09") T(CLABMO01, "CLABMO01") T(CLABMO02, "CLABMO02") T(CLABMO03, "CLABMO03") \
    T(CLABFI05, "CLABFI05") T(SplAutoP, "SplAutoP") T(DualClas, "DualClas") T(RandColr, "RandColr") \
    T(SpawnGrp, "SpawnGrp") T(ITEMANIM, "ITEMANIM") T(HateRace, "HateRace") T(XPBonus, "XPBonus") \
    T(ClearAir, "ClearAir") T(SplashSc, "SplashSc") T(LVLModWM, "LVLModWM") T(KitTable, "KitTable") \
    K(KitList, "KitList") \
    T(SndResRf, "SndResRf") T(SndEnvrn, "SndEnvrn") T(itemDial, "itemDial") T(LOADHINT, "LOADHINT") \
    T(MSCHOOL, "MSCHOOL") T(MSECTYPE, "MSECTYPE") T(CONTINGX, "CONTINGX") T(LUAbbr, "LUAbbr") \
    T(LUNumAb, "LUNumAb") T(XPLIST, "XPLIST") T(TRACKING, "TRACKING") T(MVESND, "MVESND") \
    T(25StWeap, "25StWeap") T(Wish, "Wish") T(Entries, "Entries") T(LOADH25, "LOADH25") \
    T(STWEAPON, "STWEAPON") T(FAMILIAR, "FAMILIAR") T(thiefskl, "thiefskl") T(thiefscl, "thiefscl") \
    T(clasTHAC, "clasTHAC") T(clasiskl, "clasiskl") T(TDMPARTY, "TDMPARTY") T(EXTANIM, "EXTANIM") \
    T(EXTSPEED, "EXTSPEED") T(WILDMAG, "WILDMAG") T(ITEMTYPE, "ITEMTYPE") T(RACETHAC, "RACETHAC") \
    T(CLASCOLR, "CLASCOLR") T(RACECOLR, "RACECOLR") T(SLTSTEAL, "SLTSTEAL") T(NUMWSLOT, "NUMWSLOT") \
    T(ITEM_USE, "ITEM_USE") T(RACETEXT, "RACETEXT") T(TOKENTXT, "TOKENTXT") T(CLASTEXT, "CLASTEXT") \
    T(TRAPLIMT, "TRAPLIMT") T(SUMMLIMT, "SUMMLIMT") T(STYLBONU, "STYLBONU") T(BANTTIMG, "BANTTIMG") \
    T(CLSRCREQ, "CLSRCREQ") T(MGSRCREQ, "MGSRCREQ") T(CLSWPBON, "CLSWPBON") T(MONKFIST, "MONKFIST") \
    T(HIDESPL, "HIDESPL")
// clang-format on

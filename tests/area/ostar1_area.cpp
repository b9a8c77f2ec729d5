#include "area/ostar1_area.h"

#include "effects/effect_writer.h"
#include "projectile/pro_writer.h"

namespace area_fixture {

area_writer::Area MakeArea()
{
    using namespace area_writer;
    Area a;
    a.header.Ref(0x08, "OSTAR1").U16(0x10, 640).U16(0x12, 480).U16(0x14, 0x41).U32(0x18, 0x2);
    a.header.U16(0x1C, 1).U16(0x1E, 2).U16(0x20, 3).U16(0x22, 4).U16(0x24, 15).U16(0x26, 40);
    a.header.Ref(0x28, "RESTDAY").Ref(0x30, "RESTNITE").U32(0x38, kTimeStored);
    a.header.Ref(0x3C, "AMBDAY").Ref(0x44, "AMBNITE").U16(0x4C, 70).U16(0x4E, 30);
    for (int i = 0; i < 10; i++)
        a.header.U32(0x50 + 4 * i, uint32_t(i + 1));
    a.header.Ref(0x100, "OSTARSCR").Ref(0x100 + 8 * 6, "OSTARDEF");
    a.header.Ref(0x140, "WOLFA").Ref(0x148, "WOLFB").U16(0x190, 2).U32(0x194, 600);

    // The record as the creature writes it back: 264-byte effects and the
    // dialog its entry gives.
    cre_writer::Creature c;
    c.scriptName = "Ferrow";
    c.effectVersion = 1;
    c.dialog = "FERTALK";
    a.creatures.push_back(cre_writer::Write(c));
    a.records[kActors].push_back(Rec(272)
                                     .Name(0, "Ferrow")
                                     .Pt(0x20, 100, 200).Pt(0x24, 110, 210)
                                     .U32(0x28, 0x8).U16(0x2C, 1)  // the name is the script name
                                     .U8(0x2E, 'F').U16(0x34, 6).U32(0x38, 0xFFFFFFFF).U16(0x3C, 30)
                                     .U16(0x3E, 40).U32(0x40, 0x800001).U32(0x44, 3).Ref(0x48, "FERTALK")
                                     .Ref(0x78, "FERSPEC")
                                     .Ref(0x80, "*ERROW").b);
    a.records[kPoints] = {Rec(4).Pt(0, 10, 11).b, Rec(4).Pt(0, 12, 13).b, Rec(4).Pt(0, 20, 21).b,
                          Rec(4).Pt(0, 22, 23).b, Rec(4).Pt(0, 30, 31).b, Rec(4).Pt(0, 40, 41).b,
                          Rec(4).Pt(0, 42, 43).b};
    a.records[kItems] = {Rec(20).Ref(0, "SWORDA").U16(8, 1).U16(10, 2).U16(12, 3).U16(14, 4).U32(16, 5).b,
                         Rec(20).Ref(0, "ARROWB").U16(10, 40).b};
    a.records[kContainers].push_back(Rec(192)
                                         .Name(0, "Chest of Unlit Stars").Pt(0x20, 300, 310).U16(0x24, 1)
                                         .U16(0x26, 50).U32(0x28, 0x8).U16(0x2C, 60).U16(0x2E, 70)
                                         .U16(0x30, 1).U16(0x32, 0).Pt(0x34, 305, 315)
                                         .Pt(0x38, 10, 11).Pt(0x3C, 12, 13).Range(0x40, 0, 2)
                                         .Ref(0x48, "TRAPSCR").Range(0x50, 0, 2).Ref(0x58, "STARKEY")
                                         .U32(0x60, 777).U16(0x64, 1).b);
    a.records[kCells] = {Rec(4).Pt(0, 1, 2).b, Rec(4).Pt(0, 3, 4).b, Rec(4).Pt(0, 5, 6).b, Rec(4).Pt(0, 7, 8).b};
    a.records[kDoors].push_back(Rec(256)
                                    .Name(0, "Gate").Ref(0x20, "DOOR01").U32(0x28, 0x81)
                                    .Range(0x2C, 2, 1).Range(0x34, 3, 1).Range(0x3C, 0, 1).Range(0x44, 1, 1)
                                    .Pt(0x4C, 1, 2).Pt(0x50, 3, 4).Pt(0x54, 5, 6).Pt(0x58, 7, 8)
                                    .Ref(0x5C, "DOOROPN").Ref(0x64, "DOORCLS").U16(0x6C, 25).U16(0x6E, 26)
                                    .U16(0x70, 27).U16(0x72, 1).U16(0x74, 1).Pt(0x76, 9, 10).U16(0x7A, 0)
                                    .Ref(0x7C, "GATEKEY").Ref(0x84, "GATESCR").Name(0x8C, "ToTheHill")
                                    .U32(0xAC, 888).Pt(0xB0, 11, 12).Pt(0xB4, 13, 14).Ref(0xB8, "GATEDLG").b);
    a.records[kRegions].push_back(Rec(192)
                                      .Name(0, "ToTheHill").U16(0x20, 2).Pt(0x22, 30, 31).Pt(0x26, 40, 41)
                                      .Range(0x2C, 4, 3).U32(0x34, 0x4).U32(0x38, 999).Ref(0x3C, "OSTAR2")
                                      .Name(0x44, "FromTheVale").U16(0x64, 5).U16(0x66, 6).U16(0x68, 1)
                                      .U16(0x6A, 0).Pt(0x6C, 7, 8).Ref(0x70, "HILLKEY").Ref(0x78, "HILLSCR")
                                      .Pt(0x80, 35, 36).b);
    Rec ambient(160);
    ambient.Name(0, "Wind in the Pines").Pt(0x20, 50, 60).U16(0x24, 200).U16(0x26, 10).U16(0x28, 80)
        .U16(0x2A, 2).Ref(0x2C, "WIND1").Ref(0x34, "WIND2").U32(0x7C, 12).U32(0x80, 3).U32(0x84, 0xFFFFFF)
        .U32(0x88, 1);
    a.records[kAmbients].push_back(ambient.b);
    Rec spawn(192);
    spawn.Name(0, "Wolf Den").Pt(0x20, 70, 80).Ref(0x24, "WOLFA").Ref(0x2C, "WOLFB").U16(0x74, 2)
        .U16(0x76, 3).U16(0x78, 60).U16(0x7A, 1).U32(0x7C, 1200).U16(0x80, 100).U16(0x82, 150)
        .U16(0x84, 4).U16(0x86, 1).U32(0x88, 0xF0F0F0).U16(0x8C, 50).U16(0x8E, 75);
    a.records[kSpawnPoints].push_back(spawn.b);
    a.records[kEntrances].push_back(Rec(48).Name(0, "FromTheVale").Pt(0x20, 90, 95).U16(0x24, 4).b);
    a.records[kAnimations].push_back(Rec(96)
                                         .Name(0, "Brazier").Pt(0x20, 15, 16).U32(0x24, 0xFFFFFF)
                                         .Ref(0x28, "BRAZIER").U16(0x30, 1).U16(0x32, 2).U32(0x34, 0x3).b);
    a.records[kTiledObjects].push_back(
        Rec(64).Name(0, "Rubble").Ref(0x20, "RUBBLE1").U32(0x28, 1).Range(0x2C, 2, 1).Range(0x34, 3, 1).b);
    a.records[kVariables].push_back(Rec(84).Name(0, "OSTAR1_SEEN").U32(0x24, 7).U32(0x28, 8).b);
    a.records[kNotes].push_back(Rec(52).Pt(0, 120, 130).U32(4, 555).U16(8, 1).b);
    // 640 x 480 pixels: 21 x 16 cells of 32 pixels, 42 bytes of explored bits.
    a.records[kExplored] = {{0xA5}, {0x01}};
    a.records[kExplored].resize(42, area_writer::Bytes{0x00});
    a.projectiles.push_back(Rec(28).Ref(0, "SNARE").U16(0x0E, 3).U16(0x10, 4).U16(0x12, 5).Pt(0x14, 60, 61)
                                .U16(0x18, 2).U8(0x1A, 255).U8(0x1B, 1).b);
    // Two effect records as a trap's effects are stored.
    area_writer::Bytes effects;
    for (uint32_t nParam : {4u, 9u}) {
        effect_writer::Record r;
        r.opcode = 17;
        r.target = 2;
        r.timing = 1;
        r.param1 = nParam;
        r.projectile = 2;
        const area_writer::Bytes record = effect_writer::Write(r);
        effects.insert(effects.end(), record.begin(), record.end());
    }
    a.effects.push_back(effects);
    return a;
}

area_writer::Bytes SnareProjectile()
{
    pro_writer::Projectile p;
    p.kind = 3;
    p.areaFlags = 0x4;
    p.triggerRadius = 30;
    p.explosionRadius = 60;
    return pro_writer::Write(p);
}

}  // namespace area_fixture

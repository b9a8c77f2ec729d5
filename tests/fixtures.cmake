# Fixture writers and tables shared by the tests, the benchmarks, the fuzz targets and the
# generated installation: the binary-format writers and the text tables they fill. Built once
# here rather than inline in every file that includes them.
set(OSTREL_FIXTURE_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/app/install/install_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/chapter_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/journal_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/load_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/mp_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/map_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/connection_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/dialog_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/options_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/party_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/record_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/chargen_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/levelup_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/inventory_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/save_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/script_tables.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/spell_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/start_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/world_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/app/install/worldmap_resources.cpp
  ${PROJECT_SOURCE_DIR}/tests/area/area_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/area/ostar1_area.cpp
  ${PROJECT_SOURCE_DIR}/tests/area/search_bitmap.cpp
  ${PROJECT_SOURCE_DIR}/tests/area/wed_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/creature/ability_effect_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/creature/cre_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/creature/itm_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/creature/spl_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/effects/effect_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/game/character_tables.cpp
  ${PROJECT_SOURCE_DIR}/tests/game/gam_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/game/hex_bytes.cpp
  ${PROJECT_SOURCE_DIR}/tests/game/rule_tables.cpp
  ${PROJECT_SOURCE_DIR}/tests/game/sto_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/game/wmp_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/resource/byte_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/resource/key_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/resource/tlk_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/resource/zip_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/script/dlg_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/projectile/vef_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/projectile/vvc_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/video/bam_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/video/fnt_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/video/mos_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/video/pvrz_writer.cpp
  ${PROJECT_SOURCE_DIR}/tests/video/tis_writer.cpp
)
find_package(ZLIB REQUIRED)
add_library(ostrel_fixtures STATIC ${OSTREL_FIXTURE_SOURCES})
target_include_directories(ostrel_fixtures PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrel_fixtures PUBLIC ZLIB::ZLIB)
# Fixture code is test code: unoptimised, with line tables only, like the tests themselves.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND OSTREL_SANITIZE)
  target_compile_options(ostrel_fixtures PRIVATE -O0 -g1)
endif()

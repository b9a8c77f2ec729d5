# ostrel_benchmark(<file> LIBS <libraries>) for each benchmark.
ostrel_benchmark(sound_acm.cpp LIBS sound)
ostrel_benchmark(libsql_index.cpp LIBS libsql)
ostrel_benchmark(foundation_bench.cpp LIBS foundation)
# Its copies take a nanosecond: each side's loop starts on a cache line of
# its own, as for the demand below.
target_compile_options(bench_foundation_bench PRIVATE -falign-loops=64)
ostrel_benchmark(sound_files.cpp LIBS sound)
target_compile_definitions(bench_sound_files PRIVATE SOUND_BENCH_DATA="${PROJECT_SOURCE_DIR}/tests/sound/data")
ostrel_benchmark(resource_index.cpp LIBS resource sqlite3)
find_package(SQLite3 REQUIRED)
ostrel_benchmark(libsql_vs_sqlite.cpp LIBS libsql SQLite::SQLite3)
ostrel_benchmark(libsql_scale.cpp LIBS libsql SQLite::SQLite3)
ostrel_benchmark(resource_demand.cpp LIBS resource)
# Loops of a cycle or two: each side's loop starts on a cache line of its
# own, so that neither side's time hangs on where the linker placed it.
target_compile_options(bench_resource_demand PRIVATE -falign-loops=64)
ostrel_benchmark(resource_mapping.cpp LIBS resource)
ostrel_benchmark(resource_tlk.cpp LIBS resource)
ostrel_benchmark(resource_savegame.cpp LIBS resource)
ostrel_benchmark(video_decode.cpp LIBS video)
ostrel_benchmark(video_draw.cpp LIBS video)
ostrel_benchmark(sound_mixer.cpp LIBS sound)
ostrel_benchmark(video_polygon.cpp LIBS video)
ostrel_benchmark(sound_streaming.cpp LIBS sound)
ostrel_benchmark(app_frame_loop.cpp LIBS app)
ostrel_benchmark(video_tiles.cpp LIBS video)
ostrel_benchmark(app_startup.cpp LIBS app)
target_include_directories(bench_app_startup PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_app_startup PRIVATE OSTREL_GLSL_FOLDER="${PROJECT_SOURCE_DIR}/video/glsl")
ostrel_benchmark(video_text.cpp LIBS video)
target_include_directories(bench_video_text PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(video_webm.cpp LIBS video)
ostrel_benchmark(game_object_table.cpp LIBS game)
# Exec to the first swap: the program beside a bare SDL + GL + OpenAL one,
# each ended at its first swap by a preloaded probe.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
add_executable(bare_window bare_window.cpp)
target_link_libraries(bare_window PRIVATE PkgConfig::SDL2 PkgConfig::OPENAL GL)
add_library(first_swap_probe MODULE first_swap_probe.cpp)
target_link_libraries(first_swap_probe PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
ostrel_benchmark(app_first_swap.cpp LIBS resource)
target_include_directories(bench_app_first_swap PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(bench_app_first_swap ostrel bare_window first_swap_probe)
target_compile_definitions(bench_app_first_swap PRIVATE OSTREL_PROGRAM="$<TARGET_FILE:ostrel>"
                           BARE_WINDOW="$<TARGET_FILE:bare_window>" FIRST_SWAP_PROBE="$<TARGET_FILE:first_swap_probe>"
                           OSTREL_GLSL_FOLDER="${PROJECT_SOURCE_DIR}/video/glsl")
ostrel_benchmark(game_rules.cpp LIBS game app)
target_include_directories(bench_game_rules PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(messages_queue.cpp LIBS messages)
ostrel_benchmark(messages_creature.cpp LIBS messages)
ostrel_benchmark(area_file.cpp LIBS area game)
target_include_directories(bench_area_file PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(game_journal.cpp LIBS game app)
target_include_directories(bench_game_journal PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_data.cpp LIBS script)
ostrel_benchmark(script_compiler.cpp LIBS script)
target_include_directories(bench_script_compiler PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(game_world_map.cpp LIBS game)
ostrel_benchmark(game_store.cpp LIBS game creature)
ostrel_benchmark(creature_record.cpp LIBS creature game)
ostrel_benchmark(creature_inventory.cpp LIBS creature game)
ostrel_benchmark(creature_stats.cpp LIBS creature game)
target_include_directories(bench_creature_record PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_build.cpp LIBS creature game app)
target_include_directories(bench_creature_build PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_item_build.cpp LIBS creature game app)
target_include_directories(bench_creature_item_build PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_entries.cpp LIBS creature game app)
target_include_directories(bench_creature_entries PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_objects.cpp LIBS script area game)
ostrel_benchmark(script_pass.cpp LIBS script area game app)
target_include_directories(bench_script_pass PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_commands.cpp LIBS script area game app messages)
target_include_directories(bench_script_commands PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_dialog.cpp LIBS script)
target_include_directories(bench_script_dialog PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_tests.cpp LIBS script creature area game)
target_include_directories(bench_script_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(game_save.cpp LIBS game app z)
target_include_directories(bench_game_save PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_actions.cpp LIBS script area game app messages)
target_include_directories(bench_script_actions PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(game_transition_wait.cpp LIBS game app multiplayer)
target_include_directories(bench_game_transition_wait PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(mp_item_request.cpp LIBS game app multiplayer)
target_include_directories(bench_mp_item_request PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(script_spawn.cpp LIBS script area game app messages)
target_include_directories(bench_script_spawn PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(area_view.cpp LIBS area game)
ostrel_benchmark(area_viewport.cpp LIBS area game app screens)
target_include_directories(bench_area_viewport PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_factory.cpp LIBS animation creature game app)
target_include_directories(bench_animation_factory PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(area_sight.cpp LIBS area game)
ostrel_benchmark(area_doors.cpp LIBS area game)
ostrel_benchmark(area_tick.cpp LIBS area game app)
target_include_directories(bench_area_tick PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(area_paths.cpp LIBS area game app messages)
target_include_directories(bench_area_paths PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(area_walls.cpp LIBS area game)
ostrel_benchmark(group_orders.cpp LIBS area game app messages screens)
target_include_directories(bench_group_orders PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_7000.cpp LIBS animation area game)
target_include_directories(bench_animation_7000 PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_weapons.cpp LIBS animation area creature game app)
target_include_directories(bench_animation_weapons PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(area_weather.cpp LIBS area game)
# Game packets through the code table beside a bare switch on their two letters.
ostrel_benchmark(mp_dispatch.cpp LIBS multiplayer messages game app)
target_include_directories(bench_mp_dispatch PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_large.cpp LIBS animation area game creature app)
target_include_directories(bench_animation_large PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_characters.cpp LIBS animation creature game app area)
target_include_directories(bench_animation_characters PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_old.cpp LIBS animation creature game app area)
target_include_directories(bench_animation_old PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(animation_effects.cpp LIBS animation area game creature app)
target_include_directories(bench_animation_effects PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_paths.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_paths PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_effects.cpp LIBS creature effects game app)
target_include_directories(bench_creature_effects PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_draw.cpp LIBS creature area game app)
target_include_directories(bench_creature_draw PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(effects_factory.cpp LIBS effects creature game app)
ostrel_benchmark(effects_modifiers.cpp LIBS effects creature game app)
target_include_directories(bench_effects_modifiers PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(effects_resistance.cpp LIBS effects creature game app projectile)
target_include_directories(bench_effects_resistance PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(effects_protections.cpp LIBS effects creature game app projectile)
target_include_directories(bench_effects_protections PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A full polymorph beside loading its form; the item effects beside the
# creature's own item calls.
ostrel_benchmark(effects_items.cpp LIBS effects creature game app messages projectile)
target_include_directories(bench_effects_items PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(effects_damage.cpp LIBS effects creature area game app messages projectile)
target_include_directories(bench_effects_damage PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_walk.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_walk PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_tick.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_tick PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_ai.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_ai PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_dispatch.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_dispatch PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_gating.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_gating PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_voice.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_voice PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_cast.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_cast PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_items.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_items PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_modal.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_modal PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_moves.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_moves PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_approach.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_approach PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_spellbook.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_spellbook PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_level_up.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_level_up PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The poison cure beside a plain removal pass.
ostrel_benchmark(effects_cures.cpp LIBS effects creature game app)
target_include_directories(bench_effects_cures PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(creature_melee.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_melee PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Summoning a creature beside building it and adding it to the area.
ostrel_benchmark(effects_summon.cpp LIBS effects creature area game app messages)
target_include_directories(bench_effects_summon PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A random summon of six and a decoy copy beside building, cloning and
# placing the same creatures.
ostrel_benchmark(effects_creatures.cpp LIBS effects creature area game app messages)
target_include_directories(bench_effects_creatures PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A creature leaving its area on foot, walled in within the view.
ostrel_benchmark(creature_leave.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_leave PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The creature's AI step upkeep for idle creatures with long scripts, against the frame.
ostrel_benchmark(creature_ai_upkeep.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_ai_upkeep PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A wild surge of one roll (its line, visual and cast) against the plain cast.
ostrel_benchmark(creature_surge.cpp LIBS creature area game app messages)
target_include_directories(bench_creature_surge PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A creature's statistics rebuild with its finishing step, against a block copy and the frame.
ostrel_benchmark(creature_rebuild.cpp LIBS creature effects game app)
target_include_directories(bench_creature_rebuild PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(projectile_factory.cpp LIBS projectile effects creature area game app messages)
target_include_directories(bench_projectile_factory PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(effects_statistics.cpp LIBS effects creature game app)
target_include_directories(bench_effects_statistics PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(effects_state.cpp LIBS effects creature game app)
target_include_directories(bench_effects_state PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Stored spells, hit files and immunity templates in one pass beside filling their lists.
ostrel_benchmark(effects_world.cpp LIBS effects creature game app)
target_include_directories(bench_effects_world PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(visual_effects.cpp LIBS projectile creature area game app messages)
target_include_directories(bench_visual_effects PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(ui_panels.cpp LIBS ui app game screens)
target_include_directories(bench_ui_panels PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(mp_direct.cpp LIBS multiplayer resource)
ostrel_benchmark(mp_settings.cpp LIBS multiplayer messages game app)
# One pass of the host's sync wait with five clients, a full ring and queued packets.
ostrel_benchmark(mp_waits.cpp LIBS multiplayer messages game app)
target_include_directories(bench_mp_waits PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A tunnel connection's frames over a socket pair against a plain length prefix.
ostrel_benchmark(mp_stream_frames.cpp LIBS multiplayer)
# 10 MiB through a tunnel connection over libnice against the bare reliable streams.
ostrel_benchmark(mp_tunnel.cpp LIBS multiplayer)
ostrel_benchmark(ui_buttons.cpp LIBS ui app game screens)
target_include_directories(bench_ui_buttons PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Entries added to a text area at its limit beside the line breaker alone.
ostrel_benchmark(ui_text_display.cpp LIBS ui app game screens)
target_include_directories(bench_ui_text_display PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Animated missiles in flight against plain fixed-point steps, and an explosion's tick against its budget.
ostrel_benchmark(projectile_flight.cpp LIBS projectile effects creature area game app messages)
target_include_directories(bench_projectile_flight PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# One frame of a menu of 100 controls drawn by the menu walk beside a plain loop of the same statements and quads.
ostrel_benchmark(ui_menu_draw.cpp LIBS ui app game screens)
target_include_directories(bench_ui_menu_draw PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A pointer motion through the same menu by the input walk beside its draw walk.
ostrel_benchmark(ui_menu_input.cpp LIBS ui app game screens)
target_include_directories(bench_ui_menu_input PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A volley of 11 missiles flown out beside 11 missiles fired directly.
ostrel_benchmark(projectile_volleys.cpp LIBS projectile effects creature area game app messages)
target_include_directories(bench_projectile_volleys PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# One tick of armed traps among creatures against the trigger searches alone.
ostrel_benchmark(projectile_area.cpp LIBS projectile effects creature area game app messages)
target_include_directories(bench_projectile_area PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The cone fired far against its budget, and a storm's tick beside its searches.
ostrel_benchmark(projectile_families.cpp LIBS projectile effects creature area game app messages)
target_include_directories(bench_projectile_families PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Portraits with their numbers beside drawing the same frames straight from their cells.
ostrel_benchmark(ui_controls.cpp LIBS ui app game screens area)
target_include_directories(bench_ui_controls PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The ground-items bar's ten buttons (icons, temporary items, usability and overlays) beside the icons alone.
ostrel_benchmark(ui_ground_items.cpp LIBS ui app game screens area creature)
target_include_directories(bench_ui_ground_items PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(ui_text_entry.cpp LIBS ui app game screens)
# Every control of a panel file built through the factory beside a direct switch.
ostrel_benchmark(ui_factory.cpp LIBS ui app game screens)
target_include_directories(bench_ui_factory PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_include_directories(bench_ui_text_entry PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# An opening tooltip's frame beside drawing its cells and text directly.
ostrel_benchmark(ui_pointer.cpp LIBS ui app game screens)
target_include_directories(bench_ui_pointer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# 300 frames through the movie player's update with two subtitle rows beside the movie's own decode and draw.
ostrel_benchmark(screens_movie.cpp LIBS screens app game video)
target_include_directories(bench_screens_movie PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Exec to the first frame of the start screen's main menu, beside the bare
# window program's first swap; a preloaded probe watches the frames.
add_library(menu_frame_probe MODULE menu_frame_probe.cpp)
target_link_libraries(menu_frame_probe PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
ostrel_benchmark(screens_start.cpp LIBS resource)
target_include_directories(bench_screens_start PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(bench_screens_start ostrel bare_window menu_frame_probe)
target_compile_definitions(bench_screens_start PRIVATE OSTREL_PROGRAM="$<TARGET_FILE:ostrel>"
                           BARE_WINDOW="$<TARGET_FILE:bare_window>" MENU_FRAME_PROBE="$<TARGET_FILE:menu_frame_probe>"
                           OSTREL_GLSL_FOLDER="${PROJECT_SOURCE_DIR}/video/glsl")
# The world screen's pointer routing beside handing the points to the area.
ostrel_benchmark(screens_world_pointer.cpp LIBS area game app messages screens)
target_include_directories(bench_screens_world_pointer PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The world screen's key events of the last binding beside posting their triggers and a plain search.
ostrel_benchmark(screens_world_keys.cpp LIBS area game app messages screens creature)
target_include_directories(bench_screens_world_keys PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The action bar filled for a leader with 100 spells and 3 items beside its lists and quick slots.
ostrel_benchmark(ui_button_bar.cpp LIBS ui app game screens creature area)
target_include_directories(bench_ui_button_bar PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Two bar clicks (open the cast list of 25 spells, next page) against 1 ms a click.
ostrel_benchmark(ui_bar_clicks.cpp LIBS ui app game screens creature area)
target_include_directories(bench_ui_bar_clicks PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ostrel_benchmark(screens_save_catalogue.cpp LIBS app)
# A party member's full data applied on a client beside building and placing the same creature.
ostrel_benchmark(mp_character_data.cpp LIBS multiplayer messages game app)
target_include_directories(bench_mp_character_data PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# One world tick of 12 areas and a party of 6 beside the areas' own updates.
ostrel_benchmark(world_tick.cpp LIBS screens area game app creature)
target_include_directories(bench_world_tick PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# An options-screen frame with the gameplay page beside the area, the veil and the panels drawn directly.
ostrel_benchmark(screens_options.cpp LIBS area game app screens)
target_include_directories(bench_screens_options PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A drag of 100 steps on the options screen's music slider beside applying the same 100 volumes alone.
ostrel_benchmark(screens_options_pages.cpp LIBS game app screens sound)
target_include_directories(bench_screens_options_pages PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The wizard book's main panel with 25 known and 12 memorised spells beside reading the same spells.
ostrel_benchmark(spell_book.cpp LIBS ui app game screens creature area)
target_include_directories(bench_spell_book PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Six world portraits drawn through their buttons beside six RenderPortrait calls for the same rectangles.
ostrel_benchmark(ui_portraits.cpp LIBS ui app game screens creature area)
target_include_directories(bench_ui_portraits PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A save from the save screen's name panel beside the game's own save of the same game.
ostrel_benchmark(screens_save.cpp LIBS screens app game)
target_include_directories(bench_screens_save PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# 20,000 message lines through the world screen's window (switching to the large one halfway) beside DisplayString on one text area.
ostrel_benchmark(message_window.cpp LIBS screens app game ui)
target_include_directories(bench_message_window PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The record screen's main panel of a fighter/mage/thief with ten state icons and every proficiency, against 2 ms.
ostrel_benchmark(screens_record.cpp LIBS area game app screens creature)
target_include_directories(bench_screens_record PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Each character-generation popup pushed over the main panel and popped.
ostrel_benchmark(screens_chargen_flow.cpp LIBS screens app game)
target_include_directories(bench_screens_chargen_flow PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The record screen's level-up preparation of a fighter/mage/thief gaining levels with 40 effects, against 3 ms.
ostrel_benchmark(screens_level_up.cpp LIBS area game app screens creature)
target_include_directories(bench_screens_level_up PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The ability roll of a gnome fighter beside a plain loop of the same 3d6 rolls.
ostrel_benchmark(screens_chargen_points.cpp LIBS screens app game creature)
target_include_directories(bench_screens_chargen_points PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The wizard-spell choice panel's set-up and refresh at level 9 with 50 spells.
ostrel_benchmark(screens_spell_choice.cpp LIBS area game app screens creature)
target_include_directories(bench_screens_spell_choice PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The host's launch alone beside the same save, destroy and load of its game called directly.
ostrel_benchmark(screens_mp_launch.cpp LIBS screens app game)
target_include_directories(bench_screens_mp_launch PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The area map's full redraw beside a plain loop over its tiles' shading.
ostrel_benchmark(screens_map_view.cpp LIBS screens area app game)
target_include_directories(bench_screens_map_view PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# 1,000 container panel slot clicks between a 60-item pile and the pack beside the same item moves and sounds.
ostrel_benchmark(container_panel.cpp LIBS screens app game ui area creature)
target_include_directories(bench_container_panel PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The stored-spell choices of 60 memorised spells against a 40-row exclusion table, beside the same name tests.
ostrel_benchmark(stored_spells.cpp LIBS screens resource)
# The multiplayer details panel filled beside appending its lines directly.
ostrel_benchmark(screens_mp_details.cpp LIBS area game app screens creature)
target_include_directories(bench_screens_mp_details PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The connection screen's address check over 100,000 texts beside the C library's formatted scan of them.
ostrel_benchmark(connection_address.cpp LIBS foundation)
target_sources(bench_connection_address PRIVATE ${PROJECT_SOURCE_DIR}/screens/connection/ConnectionAddress.cpp)
# A 200-entry store visited through the world screen's hand-over beside the store screen opening and closing it alone.
ostrel_benchmark(world_handover.cpp LIBS screens messages app game)
target_include_directories(bench_world_handover PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A 1280 x 1024 splash frame beside the same picture drawn with CVidBitmap::Render after a clear.
ostrel_benchmark(splash_frame.cpp LIBS screens app game ui)
target_include_directories(bench_splash_frame PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A 30-paragraph chapter text filled in beside the same lines appended alone.
ostrel_benchmark(chapter_text.cpp LIBS screens ui app game)
target_include_directories(bench_chapter_text PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# A pick-up and put-down by mouse events on the shown inventory.
ostrel_benchmark(inventory_moves.cpp LIBS screens app game ui area creature)
target_include_directories(bench_inventory_moves PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# Opening and drawing the inventory's description panel of a scroll.
ostrel_benchmark(item_description.cpp LIBS screens app game ui area creature)
target_include_directories(bench_item_description PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The dialog's text tokens for six members and a 40-row token table beside the same SetToken calls alone.
ostrel_benchmark(text_tokens.cpp LIBS screens app game area creature resource)
target_include_directories(bench_text_tokens PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# 100,000 console commands called through the script binding package beside a bare C function global with the same tests.
ostrel_benchmark(console_binding.cpp LIBS console)
ostrel_benchmark(worldmap_view.cpp LIBS screens app game)
target_include_directories(bench_worldmap_view PRIVATE ${PROJECT_SOURCE_DIR}/tests)

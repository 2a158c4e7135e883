# The simulated game's state, shared by the Linux build (../CMakeLists.txt) and the Windows build
# (windows/CMakeLists.txt): everything but each platform's main, window and memory mapping. A new
# source of the game's state goes here, and both builds get it.
set(SIM_GAME_STATE_SOURCES
  battle_state.cpp
  enemy_table.cpp
  game_catalogs.cpp
  initial_state.cpp
  inventory_state.cpp
  item_table.cpp
  item_weapon_effects.cpp
  map_state.cpp
  misc_state.cpp
  options.cpp
  role_constants.cpp
  running_game.cpp
  skill_tables.cpp
  skills_state.cpp
  story_state.cpp
)

# Builds the Windows simulated game (vantaru_sim.exe, run under Wine) when a mingw-w64 cross
# compiler is installed; without one nothing changes. Sets VANTARU_SIM_WINDOWS_EXE to the .exe's
# path (empty when it is not built).
find_program(VANTARU_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
set(VANTARU_SIM_WINDOWS_EXE "" CACHE INTERNAL "the Windows simulated game")
if(VANTARU_MINGW_CXX)
  include(ExternalProject)
  set(sim_windows_dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(sim_windows_args
    -DCMAKE_SYSTEM_NAME=Windows
    -DCMAKE_SYSTEM_PROCESSOR=x86_64
    -DCMAKE_CXX_COMPILER=${VANTARU_MINGW_CXX}
    -DCMAKE_BUILD_TYPE=Release)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND sim_windows_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  ExternalProject_Add(vantaru_sim_windows
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${sim_windows_dir}
    CMAKE_ARGS ${sim_windows_args}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${sim_windows_dir}/vantaru_sim.exe)
  set(VANTARU_SIM_WINDOWS_EXE ${sim_windows_dir}/vantaru_sim.exe CACHE INTERNAL
    "the Windows simulated game")
  message(STATUS "Windows simulated game: ${VANTARU_MINGW_CXX}")
else()
  message(STATUS "Windows simulated game: no mingw-w64 compiler, not built")
endif()

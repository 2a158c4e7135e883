# Cross compiling for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread and
# std::mutex work as Qt needs them). Used for Qt's own Windows build and for the editor's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VANTARU_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VANTARU_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VANTARU_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VANTARU_MINGW_PREFIX}-windres)
set(CMAKE_AR ${VANTARU_MINGW_PREFIX}-ar CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${VANTARU_MINGW_PREFIX}-ranlib CACHE FILEPATH "ranlib")
# Libraries and headers come from the toolchain's own root and from the prefixes named on the
# command line (CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VANTARU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

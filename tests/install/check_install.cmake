# Installs the build into a fresh staging prefix and checks that the tree holds what the desktop
# entry names: the program it starts and the icon it shows, plus names in Chinese and English.
#   cmake -DBUILD_DIR=<build> -DSTAGE=<empty dir> -P check_install.cmake
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(entry "${STAGE}/share/applications/vantaru-editor.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS "${entry}" lines ENCODING UTF-8)

function(entry_value key out)
  set(value "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^${key}=(.*)$")
      set(value "${CMAKE_MATCH_1}")
      break()
    endif()
  endforeach()
  if(value STREQUAL "")
    message(FATAL_ERROR "the desktop entry has no ${key}=")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

entry_value("Type" type)
entry_value("Name" name)
entry_value("Name\\[zh_CN\\]" chineseName)
entry_value("Exec" exec)
entry_value("Icon" icon)
if(NOT type STREQUAL "Application")
  message(FATAL_ERROR "Type=${type}, not Application")
endif()
if(NOT chineseName MATCHES "修改器")
  message(FATAL_ERROR "the Chinese name reads ${chineseName}")
endif()

# Exec names a program on PATH: it must be the installed one in bin/, and runnable.
string(REGEX REPLACE " .*" "" program "${exec}")
set(installedProgram "${STAGE}/bin/${program}")
if(NOT EXISTS "${installedProgram}")
  message(FATAL_ERROR "Exec=${exec} but ${installedProgram} is not installed")
endif()
execute_process(COMMAND test -x "${installedProgram}" RESULT_VARIABLE runnable)
if(NOT runnable EQUAL 0)
  message(FATAL_ERROR "${installedProgram} is not executable")
endif()

# The prompt sounds' module, which the program loads from lib/vantaru-editor/ beside its bin/.
file(GLOB_RECURSE soundsModule "${STAGE}/libvantaru_prompt_sounds.so")
if(NOT soundsModule MATCHES "/lib[^;]*/vantaru-editor/libvantaru_prompt_sounds.so")
  message(FATAL_ERROR "the prompt sounds module is not installed")
endif()

# The manual page, under the project's version.
set(manual "${STAGE}/share/man/man1/vantaru_editor.1")
if(NOT EXISTS "${manual}")
  message(FATAL_ERROR "no manual page at ${manual}")
endif()

# Icon names a theme icon: some size of the hicolor theme must hold it.
file(GLOB icons "${STAGE}/share/icons/hicolor/*/apps/${icon}.svg"
                "${STAGE}/share/icons/hicolor/*/apps/${icon}.png")
if(NOT icons)
  message(FATAL_ERROR "Icon=${icon} but no hicolor icon of that name is installed")
endif()

find_program(validate desktop-file-validate)
if(validate)
  execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE valid
                  OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate: ${report}")
  endif()
endif()
message(STATUS "installed: ${installedProgram}, ${entry}, ${icons}")

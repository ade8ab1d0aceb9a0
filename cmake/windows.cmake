# Windows tree: Picselle.exe and the GoogleTest programs run under Wine.

enable_language(RC)
add_compile_definitions(UNICODE _UNICODE NOMINMAX STRICT _WIN32_WINNT=0x0601 WINVER=0x0601)

set(PICSELLE_WIN_LIBS gdi32 user32 ole32 oleaut32 uuid comctl32 comdlg32 shell32 shlwapi advapi32 wininet psapi bcrypt)

add_library(picselle_core STATIC ${PICSELLE_CORE_SOURCES} ${PICSELLE_CORE_WIN_SOURCES})
target_include_directories(picselle_core PUBLIC ${CMAKE_SOURCE_DIR})

# The About box's build settings (about/about_build.h).
set(PICSELLE_WEB_SITE "https://www.picselle.com/" CACHE STRING "The maker's web site, opened by Visit Web Site")
set(PICSELLE_EMAIL "author@picselle.com" CACHE STRING "The address Email To Author writes to")
set(PICSELLE_DEDICATION "For everyone with a shoebox of old photographs." CACHE STRING
    "The About box's dedication line (not translated)")
set(PICSELLE_NOTICE "Copyright (C) 2005-2026 Orvanta. All rights reserved." CACHE STRING
    "The About box's notice line (text 104)")
configure_file(${CMAKE_SOURCE_DIR}/about/about_build.cpp.in ${CMAKE_BINARY_DIR}/about_build.cpp @ONLY)

add_library(picselle_win STATIC ${PICSELLE_WIN_SOURCES} ${CMAKE_BINARY_DIR}/about_build.cpp)
target_link_libraries(picselle_win PUBLIC picselle_core ${PICSELLE_WIN_LIBS})
target_include_directories(picselle_win PUBLIC ${CMAKE_SOURCE_DIR})

# The compiled resources, shared by the program and the in-process tests.
add_library(picselle_res OBJECT ${CMAKE_SOURCE_DIR}/res/picselle.rc)
# The resource compiler's inputs beyond the .rc itself (included .rc files,
# bitmaps, icons, the manifest) are not scanned: list them all.
file(GLOB PICSELLE_RES_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*)
list(REMOVE_ITEM PICSELLE_RES_INPUTS ${CMAKE_SOURCE_DIR}/res/picselle.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/picselle.rc PROPERTIES OBJECT_DEPENDS "${PICSELLE_RES_INPUTS}")
target_include_directories(picselle_res PRIVATE ${CMAKE_SOURCE_DIR}/res)

# Link options of every executable that links the compiled resources.
if(MINGW)
  # One self-contained executable: no libstdc++, libgcc or winpthread DLL beside it.
  set(PICSELLE_EXE_LINK_OPTIONS -static)
elseif(MSVC)
  # The manifest (common controls 6) is in res/picselle.rc already; the
  # linker's own would be a second one.
  set(PICSELLE_EXE_LINK_OPTIONS /MANIFEST:NO)
endif()

# What a build decides about its live update (update/update_build.h): the
# built-in address of the update description and the public keys whose
# signature it must carry. The release build takes them from here; the
# tests' build trusts the test key and has no address of its own.
set(PICSELLE_UPDATE_URL "https://www.picselle.com/Vantrel/Picselle.vtl" CACHE STRING
    "Built-in address of the update description")
set(PICSELLE_UPDATE_KEYS "" CACHE STRING
    "Files of the public keys (at most two) a release's update description must be signed with")
function(picselle_update_build name url keys out)
  set(list "")
  set(count 0)
  foreach(file ${keys})
    file(STRINGS ${file} key REGEX "^04[0-9a-fA-F]+$" LIMIT_COUNT 1)
    string(LENGTH "${key}" length)
    if(NOT length EQUAL 130)
      message(FATAL_ERROR "${file}: no public key (04 and 128 hexadecimal digits of X and Y)")
    endif()
    string(APPEND list "\"${key}\", ")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count GREATER 2)
    message(FATAL_ERROR "at most two update keys are trusted at once")
  endif()
  set(PICSELLE_UPDATE_BUILD_NAME ${name})
  set(PICSELLE_UPDATE_KEY_LIST "${list}")
  set(PICSELLE_UPDATE_DEFAULT_URL "${url}")
  configure_file(${CMAKE_SOURCE_DIR}/update/update_build.cpp.in ${out} @ONLY)
endfunction()
picselle_update_build(release "${PICSELLE_UPDATE_URL}" "${PICSELLE_UPDATE_KEYS}"
                      ${CMAKE_BINARY_DIR}/update_build_release.cpp)
picselle_update_build(test "" ${CMAKE_SOURCE_DIR}/tests/doubles/update_test_key.pub
                      ${CMAKE_BINARY_DIR}/update_build_test.cpp)
add_library(picselle_update_release OBJECT ${CMAKE_BINARY_DIR}/update_build_release.cpp)
add_library(picselle_update_test OBJECT ${CMAKE_BINARY_DIR}/update_build_test.cpp)
foreach(target picselle_update_release picselle_update_test)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endforeach()

# The program, with one build's update address and keys.
function(picselle_program target update)
  add_executable(${target} WIN32 ${CMAKE_SOURCE_DIR}/app/main_win.cpp $<TARGET_OBJECTS:picselle_res>
                 $<TARGET_OBJECTS:${update}>)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/res)
  target_link_libraries(${target} PRIVATE picselle_win)
  target_link_options(${target} PRIVATE ${PICSELLE_EXE_LINK_OPTIONS})
  if(MINGW)
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()
picselle_program(Picselle picselle_update_release)

# The help file beside the program: the pages of help/ and a keyboard page
# made from the resources, compiled by chmcmd (Debian's fp-utils).
find_program(PICSELLE_CHMCMD chmcmd)
find_program(PICSELLE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(PICSELLE_CHMCMD AND PICSELLE_PYTHON)
  file(GLOB PICSELLE_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/help/*)
  set(PICSELLE_HELP_DIR ${CMAKE_BINARY_DIR}/help)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/Picselle.chm
    COMMAND ${PICSELLE_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_help.py ${CMAKE_SOURCE_DIR} ${PICSELLE_HELP_DIR}
    COMMAND ${CMAKE_COMMAND} -E chdir ${PICSELLE_HELP_DIR} ${PICSELLE_CHMCMD} Picselle.hhp > ${PICSELLE_HELP_DIR}/chmcmd.log
    COMMAND ${CMAKE_COMMAND} -E copy ${PICSELLE_HELP_DIR}/Picselle.chm ${CMAKE_BINARY_DIR}/Picselle.chm
    DEPENDS ${PICSELLE_HELP_SOURCES} ${CMAKE_SOURCE_DIR}/tools/make_help.py ${CMAKE_SOURCE_DIR}/res/picselle.rc
    COMMENT "Compiling the help file Picselle.chm")
  add_custom_target(picselle_help ALL DEPENDS ${CMAKE_BINARY_DIR}/Picselle.chm)
else()
  message(WARNING "chmcmd (fp-utils) or python3 missing: no help file")
endif()

# Timing programs (bench/*_timing_win.cpp), run by hand under Wine; not tests.
file(GLOB PICSELLE_WIN_TIMINGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_timing_win.cpp)
foreach(src ${PICSELLE_WIN_TIMINGS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src} $<TARGET_OBJECTS:picselle_res> $<TARGET_OBJECTS:picselle_update_test>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/res)
  target_link_libraries(${name} PRIVATE picselle_win)
  target_link_options(${name} PRIVATE ${PICSELLE_EXE_LINK_OPTIONS})
endforeach()

# --- tests under Wine -------------------------------------------------------
set(PICSELLE_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows tests")
if(NOT EXISTS ${PICSELLE_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources at ${PICSELLE_GTEST_SOURCE_DIR}: building Picselle.exe only")
  return()
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${PICSELLE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

if(CMAKE_CROSSCOMPILING)
  find_program(PICSELLE_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(PICSELLE_WINE NAMES wine64 wine)
  find_program(PICSELLE_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(PICSELLE_WINESERVER NAMES wineserver)
  set(PICSELLE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

set(PICSELLE_TEST_OUT ${CMAKE_BINARY_DIR}/test-output)
file(MAKE_DIRECTORY ${PICSELLE_TEST_OUT})

# One executable, and so one ctest entry, per test file: starting Wine once
# per test case would cost more than the cases themselves.
file(GLOB PICSELLE_WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_test.cpp)
foreach(src ${PICSELLE_WIN_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src} ${CMAKE_SOURCE_DIR}/tests/win/test_support_win.cpp $<TARGET_OBJECTS:picselle_res>
                 $<TARGET_OBJECTS:picselle_update_test>)
  target_link_libraries(${name} PRIVATE picselle_win GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PICSELLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PICSELLE_TEST_OUT="${PICSELLE_TEST_OUT}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_SOURCE_DIR}/res)
  target_link_options(${name} PRIVATE ${PICSELLE_EXE_LINK_OPTIONS})
  add_test(NAME ${name} COMMAND ${name})
endforeach()

# The TWAIN data source the end-to-end scan installs in the test prefix as
# C:\windows\twain_64\sane.ds, where Wine's source manager looks for sources.
add_library(twain_test_source SHARED ${CMAKE_SOURCE_DIR}/tests/doubles/twain_source_win.cpp)
target_include_directories(twain_test_source PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(twain_test_source PRIVATE PICSELLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(twain_test_source PROPERTIES PREFIX "" OUTPUT_NAME sane SUFFIX ".ds")
if(MINGW)
  target_link_options(twain_test_source PRIVATE -static)  # no runtime DLL beside it
endif()

# The program as the tests build it (the test update key, no update address
# of its own), which the end-to-end tests run, and the small program an
# update test serves as the new version.
picselle_program(PicselleTest picselle_update_test)
set_target_properties(PicselleTest PROPERTIES OUTPUT_NAME Picselle-test)
add_executable(update_marker WIN32 ${CMAKE_SOURCE_DIR}/tests/doubles/update_marker_win.cpp)
target_link_options(update_marker PRIVATE ${PICSELLE_EXE_LINK_OPTIONS})

# Checks written by the Windows tests and read back by other decoders.
file(GLOB PICSELLE_WIN_CHECKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_check.cmake)
foreach(check ${PICSELLE_WIN_CHECKS})
  include(${check})
endforeach()

# End-to-end runs of Picselle.exe with real X input.
if(CMAKE_CROSSCOMPILING)
  file(GLOB PICSELLE_E2E CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_e2e.sh)
  foreach(script ${PICSELLE_E2E})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME ${name} COMMAND sh ${script} $<TARGET_FILE:PicselleTest> ${CMAKE_BINARY_DIR}/wine-run.sh)
  endforeach()
endif()

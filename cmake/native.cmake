# Native Linux tree: the portable core built twice, once plain for the
# benchmarks and once under the sanitizers for the tests.

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

set(PICSELLE_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

add_library(picselle_core STATIC ${PICSELLE_CORE_SOURCES} ${PICSELLE_CORE_NATIVE_SOURCES})
target_include_directories(picselle_core PUBLIC ${CMAKE_SOURCE_DIR})

add_library(picselle_core_san STATIC ${PICSELLE_CORE_SOURCES} ${PICSELLE_CORE_NATIVE_SOURCES})
target_include_directories(picselle_core_san PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(picselle_core_san PUBLIC ${PICSELLE_SANITIZE})
target_link_options(picselle_core_san PUBLIC ${PICSELLE_SANITIZE})

file(GLOB PICSELLE_NATIVE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*_test.cpp)
add_executable(picselle_native_tests ${PICSELLE_NATIVE_TESTS})
target_link_libraries(picselle_native_tests PRIVATE picselle_core_san GTest::gtest_main)
target_compile_definitions(picselle_native_tests PRIVATE PICSELLE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_test(NAME native_tests COMMAND picselle_native_tests)
set_tests_properties(native_tests PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1;UBSAN_OPTIONS=print_stacktrace=1")

file(GLOB PICSELLE_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
foreach(src ${PICSELLE_BENCHES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE picselle_core benchmark::benchmark)
endforeach()

# The detector's quality over generated test pages. It reads their PNG and
# JPEG files, so without those libraries it is left out, not the whole tree.
find_package(PNG)
find_package(JPEG)
if(PNG_FOUND AND JPEG_FOUND)
  add_executable(detect_eval ${CMAKE_SOURCE_DIR}/bench/detect_eval.cpp)
  target_link_libraries(detect_eval PRIVATE picselle_core PNG::PNG JPEG::JPEG)
else()
  message(WARNING "detect_eval left out: libpng or libjpeg development files not found (scripts/setup.sh installs them)")
endif()

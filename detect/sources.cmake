# Files of detect/: the photo detector is portable.
list(APPEND PICSELLE_CORE_SOURCES
  detect/photo_detect.cpp)
# Its pass over the page's rows wants the compiler's vector instructions,
# which GCC and Clang only use freely from -O3.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/detect/photo_detect.cpp PROPERTIES COMPILE_OPTIONS -O3)
endif()

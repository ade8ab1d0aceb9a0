# Files of detect/: the photo detector is portable.
list(APPEND PICSELLE_CORE_SOURCES
  detect/photo_detect.cpp)

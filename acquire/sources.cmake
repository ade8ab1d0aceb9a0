# Files of acquire/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  acquire/acquired_name.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  acquire/acquired_image_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  acquire/twain_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  acquire/wia_win.cpp)

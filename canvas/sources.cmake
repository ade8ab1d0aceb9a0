# Files of canvas/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_WIN_SOURCES
  canvas/canvas_win.cpp)

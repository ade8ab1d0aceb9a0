# Files of shell/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_WIN_SOURCES
  shell/shortcut_win.cpp)

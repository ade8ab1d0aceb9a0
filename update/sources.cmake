# Files of update/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  update/update_rules.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  update/update_signature_win.cpp
  update/update_win.cpp)

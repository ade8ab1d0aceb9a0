# Files of selection/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  selection/selection_list.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  selection/output_names.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  selection/templet.cpp)

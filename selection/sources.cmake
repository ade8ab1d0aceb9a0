# Files of selection/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  selection/selection_list.cpp
  selection/output_names.cpp
  selection/templet.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  selection/selection_win.cpp
  selection/templet_win.cpp
  selection/save_selections_win.cpp)
# Borders, index labels and the status texts of the selections.
list(APPEND PICSELLE_WIN_SOURCES
  selection/selection_draw_win.cpp)

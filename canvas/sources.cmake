# Files of canvas/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_WIN_SOURCES
  canvas/canvas_win.cpp)
# The view's and the mouse's arithmetic, the scroll bars and the mouse.
list(APPEND PICSELLE_CORE_SOURCES
  canvas/zoom_scroll.cpp
  canvas/mouse_geometry.cpp
  canvas/scaled_view.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  canvas/canvas_scroll_win.cpp
  canvas/canvas_mouse_win.cpp)

# Files of app/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  app/settings.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  app/settings_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  app/shell_state_win.cpp
  app/commands_win.cpp
  app/message_box_win.cpp
  app/window_class_win.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  app/image_path.cpp
  app/window_place.cpp
  app/menu_text.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  app/toolbar_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  app/main_window_win.cpp
  app/startup_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  app/recent_files_win.cpp
  app/settings_dialog_win.cpp)

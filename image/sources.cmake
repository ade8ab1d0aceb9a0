# Files of image/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  image/image.cpp
  image/pixel_memory.cpp
  image/bmp_file.cpp
  image/transform.cpp
  image/colour_filter.cpp)
list(APPEND PICSELLE_CORE_NATIVE_SOURCES
  image/pixel_heap.cpp)
list(APPEND PICSELLE_CORE_WIN_SOURCES
  image/pixel_heap_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  image/picture_file_win.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  image/preview_frame.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  image/open_dialog_win.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  image/image_menu_win.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  image/dialog_values.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  image/image_dialogs_win.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  image/byte_shuffle.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  image/picture_header.cpp)
list(APPEND PICSELLE_CORE_SOURCES
  image/jpeg_dc.cpp)

# Files of lang/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.
list(APPEND PICSELLE_CORE_SOURCES
  lang/translated_text.cpp)
list(APPEND PICSELLE_WIN_SOURCES
  lang/language_win.cpp
  lang/text_lookup_win.cpp
  lang/translate_win.cpp)

# Files of selection/: portable ones in PICSELLE_CORE_SOURCES, platform ones in PICSELLE_WIN_SOURCES.

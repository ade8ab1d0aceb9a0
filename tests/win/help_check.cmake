# The built help file, unpacked and checked (pages, links, keys).
add_test(NAME help_file_check
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/win/check_help.py ${CMAKE_BINARY_DIR}/Picselle.chm
                 ${CMAKE_SOURCE_DIR})

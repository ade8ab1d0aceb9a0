# The BMP files written by picture_file_test, read back by Python PIL and
# compared pixel for pixel with the pattern they were cut from.
set_tests_properties(picture_file_test PROPERTIES FIXTURES_SETUP saved_bmps)
add_test(NAME saved_bmps_decode
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/win/check_saved_bmps.py ${PICSELLE_TEST_OUT})
set_tests_properties(saved_bmps_decode PROPERTIES FIXTURES_REQUIRED saved_bmps)

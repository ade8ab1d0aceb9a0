# The live-update test talks to a local HTTP server on 127.0.0.1, started
# before it and stopped after it, whatever its result.
set(PICSELLE_UPDATE_SERVER_DIR ${CMAKE_BINARY_DIR}/test-output/update-server)
add_test(NAME update_server_start
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/doubles/update_server.py start
                 ${PICSELLE_UPDATE_SERVER_DIR} $<TARGET_FILE:update_marker>)
add_test(NAME update_server_stop
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/doubles/update_server.py stop ${PICSELLE_UPDATE_SERVER_DIR})
set_tests_properties(update_server_start PROPERTIES FIXTURES_SETUP update_server)
set_tests_properties(update_server_stop PROPERTIES FIXTURES_CLEANUP update_server)
set_tests_properties(update_test about_test PROPERTIES FIXTURES_REQUIRED update_server)

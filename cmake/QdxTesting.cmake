# The files a test leaves as a user would keep them (a Ctrl+R export, a print to file) go to the
# build tree, not to the temporary folder of whoever runs the tests.
set(QDX_TEST_TMPDIR "${PROJECT_BINARY_DIR}/test-tmp")
file(MAKE_DIRECTORY "${QDX_TEST_TMPDIR}")

# qdx_add_gtest(NAME name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable whose tests CTest discovers individually.
function(qdx_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestCacheHome.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE QDX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               QDX_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                               QDX_TEST_CACHE_HOME="${QDX_TEST_TMPDIR}/cache")
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "TMPDIR=set:${QDX_TEST_TMPDIR}")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# Helpers shared by every subsystem's CMakeLists.

# lf_library(NAME SOURCES ... [DEPS ...])
# A static library whose headers are included from the repository root
# ("photo_app/settings/settings.h").
function(lf_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# lf_sanitizer_defaults(TARGET)
# In a sanitizer build, gives the executable the suppressions for system
# libraries (cmake/support/lsan.supp, or tsan.supp in a ThreadSanitizer build)
# without any environment set.
function(lf_sanitizer_defaults name)
  if(LF_SANITIZE)
    set(definition "LF_LSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/cmake/support/lsan.supp\"")
  elseif(LF_TSAN)
    set(definition "LF_TSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/cmake/support/tsan.supp\"")
  else()
    return()
  endif()
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/support/sanitizer_options.cpp)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/cmake/support/sanitizer_options.cpp TARGET_DIRECTORY ${name} APPEND PROPERTY
    COMPILE_DEFINITIONS "${definition}")
endfunction()

# lf_tests(NAME SOURCES ... [DEPS ...] [DEFINITIONS ...])
# One GoogleTest executable registered with CTest. Qt code under test runs on
# the offscreen platform (cmake/support/offscreen_tests.cpp), so tests need no
# display; files tests write for people to look at go to build/test-output.
function(lf_tests name)
  if(NOT LF_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/support/offscreen_tests.cpp)
  if(ARG_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  lf_sanitizer_defaults(${name})
  # Test names carry their executable's name, so `ctest -R ui_` picks a subsystem.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LF_TEST_OUTPUT_DIR=${PROJECT_BINARY_DIR}/test-output"
  )
endfunction()

# qor_library(<name> DIRS <dir>... LIBS <lib>...)
# One shared library per deliverable, built from every .cpp in the listed
# folders; headers are included as "<deliverable>/<folder>/x.h" from the root.
function(qor_library name)
  cmake_parse_arguments(Q "" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS Q_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} SHARED ${sources})
  target_link_libraries(${name} PUBLIC ${Q_LIBS} PRIVATE ${Q_PRIVATE_LIBS})
endfunction()

# qor_tests(<name> DIR <dir> LIBS <lib>...)
# One GoogleTest executable per library; every TEST becomes a CTest test.
function(qor_tests name)
  if(NOT QOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(Q "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${Q_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

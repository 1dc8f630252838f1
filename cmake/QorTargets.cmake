# Target functions of the suite. Every library, test program and program goes
# through qor_build_measures, so a new deliverable inherits what keeps a cold
# build cheap (see the README's "Build and test time"):
#  - precompiled headers (targets of three or more sources): the standard
#    library, Boost's intrusive pointer and the platform's core headers
#    everywhere; baselib's widely included
#    headers for targets on baselib; the window layer's headers for targets
#    on it (and Qt's for the layer itself and test programs on it);
#    GoogleTest for test programs;
#  - test programs' own code builds at -Og (debuggable, warnings intact):
#    their compile time is most of the build, and the code under test keeps
#    the build type's flags;
#  - GoogleTest programs run as a few shards each (see qor_add_gtest).

option(QOR_PCH "Precompile the widely included headers" ON)
option(QOR_TESTS_OG "Build test programs' own code at -Og in optimised builds" ON)

set(QOR_PCH_CORE
  <algorithm> <atomic> <chrono> <cstdint> <cstdlib> <cstring> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <string> <thread> <vector>
  <boost/intrusive_ptr.hpp>
  [["platform/wintypes.h"]] [["platform/winerror.h"]] [["platform/lasterror.h"]]
  [["platform/cstring.h"]] [["platform/textconv.h"]] [["platform/collections.h"]]
  [["platform/archive.h"]] [["platform/file.h"]] [["platform/sync.h"]] [["platform/thread.h"]])
set(QOR_PCH_BASELIB
  [["baselib/runtime/qorerror.h"]] [["baselib/runtime/referencecount.h"]]
  [["baselib/runtime/logwriter.h"]] [["baselib/buffers/smartbuffer.h"]]
  [["baselib/sysinfo/utils.h"]])
set(QOR_PCH_QT <QApplication> <QImage> <QPainter> <QWidget>)
set(QOR_PCH_UI
  [["platform/ui/types.h"]] [["platform/ui/winuser.h"]] [["platform/ui/wnd.h"]]
  [["platform/ui/msgmap.h"]] [["platform/ui/gdi.h"]])
set(QOR_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# Sets <out> to TRUE when <target> is <lib> or links it, directly or through
# the public link interface of what it links.
function(_qor_links_to target lib out)
  set(found FALSE)
  set(seen)
  set(queue ${target})
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    if(current STREQUAL lib)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    set(links)
    if(current STREQUAL target)
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS links interface)
      if(item AND NOT item MATCHES "^\\$<" AND NOT item MATCHES "-NOTFOUND$")
        list(APPEND queue ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The system's ODBC headers declare Windows type names of their own (HWND,
# TCHAR, ...) that clash with the platform's, so a source that includes them
# directly rather than through platform/odbc/odbcsql.h must not get the
# platform's headers precompiled in front of it.
function(_qor_skip_pch_where_types_clash target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    if(EXISTS ${source})
      file(STRINGS ${source} clashing REGEX "^[ \t]*#[ \t]*include[ \t]*<sql(types|ext|ucode)?\\.h>")
      if(clashing)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
endfunction()

# qor_build_measures(<target> [TESTS])
# Call after the target's link libraries are set. TESTS marks a test program
# (or its support library).
function(qor_build_measures target)
  cmake_parse_arguments(Q "TESTS" "" "" ${ARGN})
  get_target_property(done ${target} QOR_MEASURED)
  if(done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES QOR_MEASURED TRUE)
  if(Q_TESTS AND QOR_TESTS_OG)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>)
  endif()
  # A precompiled header costs a few seconds to make and pays from about the
  # third source file that uses it.
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources count)
  if(QOR_PCH AND count GREATER_EQUAL 3)
    _qor_links_to(${target} platform on_platform)
    _qor_links_to(${target} baselib on_baselib)
    _qor_links_to(${target} platformui on_ui)
    set(headers)
    if(on_platform)
      list(APPEND headers ${QOR_PCH_CORE})
    endif()
    if(on_baselib)
      list(APPEND headers ${QOR_PCH_BASELIB})
    endif()
    # Code above the window layer seldom includes Qt itself (its keywords
    # stay out of it); the window layer and its test programs do.
    if(on_ui AND (Q_TESTS OR target STREQUAL "platformui"))
      list(APPEND headers ${QOR_PCH_QT})
    endif()
    if(on_ui)
      list(APPEND headers ${QOR_PCH_UI})
    endif()
    if(Q_TESTS)
      list(APPEND headers ${QOR_PCH_TESTS})
    endif()
    if(headers)
      target_precompile_headers(${target} PRIVATE ${headers})
      _qor_skip_pch_where_types_clash(${target})
    endif()
  endif()
endfunction()

# qor_measure_remaining_targets(<dir>)
# Gives the build measures to every target made in <dir> and below without
# the functions here (plain add_executable/add_library); a target that links
# GoogleTest counts as a test program.
function(qor_measure_remaining_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      _qor_links_to(${target} GTest::gtest is_test)
      if(is_test)
        qor_build_measures(${target} TESTS)
      else()
        qor_build_measures(${target})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    qor_measure_remaining_targets(${subdir})
  endforeach()
endfunction()

# qor_library(<name> DIRS <dir>... LIBS <lib>... PRIVATE_LIBS <lib>...)
# One shared library per deliverable, built from every .cpp in the listed
# folders; headers are included as "<deliverable>/<folder>/x.h" from the root.
function(qor_library name)
  cmake_parse_arguments(Q "" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS Q_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    # A deliverable gets its target once its first code lands.
    return()
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${Q_LIBS} PRIVATE ${Q_PRIVATE_LIBS})
  qor_build_measures(${name})
  # What the layering check scans: the library's folders, and its own include
  # root where it has one; its headers are included under the folder's path
  # from the repository root unless the library says otherwise
  # (QOR_INCLUDE_PREFIX).
  set(folders)
  foreach(dir IN LISTS Q_DIRS)
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include)
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES QOR_LAYER_FOLDERS "${folders}" QOR_INCLUDE_PREFIX ${prefix})
  set_property(GLOBAL APPEND PROPERTY QOR_LAYER_LIBRARIES ${name})
endfunction()

# qor_folder_order(<library> <layer>...)
# The library's folders bottom first; folders of one layer are joined by "+"
# ("manager+ops"). The layering check then also fails on a file that includes
# a header of a folder above its own, or of a folder the order leaves out.
function(qor_folder_order lib)
  if(TARGET ${lib})
    set_target_properties(${lib} PROPERTIES QOR_FOLDER_ORDER "${ARGN}")
  endif()
endfunction()

# qor_layering_check()
# Call once every library is declared. Adds a step to the default build that
# fails when a library's code includes a header of a library it does not link,
# directly or through the public link interface of what it links, or of one of
# its own folders above the including file's (qor_folder_order)
# (cmake/layering-check), so the include graph cannot drift from the link
# graph.
function(qor_layering_check)
  get_property(libraries GLOBAL PROPERTY QOR_LAYER_LIBRARIES)
  set(manifest "")
  set(scanned)
  foreach(lib IN LISTS libraries)
    set(allowed)
    set(seen)
    get_target_property(queue ${lib} LINK_LIBRARIES)
    while(queue)
      list(POP_FRONT queue current)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
      if(NOT TARGET ${current} OR current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(current IN_LIST libraries)
        list(APPEND allowed ${current})
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND queue ${interface})
      endif()
    endwhile()
    get_target_property(folders ${lib} QOR_LAYER_FOLDERS)
    get_target_property(prefix ${lib} QOR_INCLUDE_PREFIX)
    get_target_property(order ${lib} QOR_FOLDER_ORDER)
    if(NOT order)
      set(order "")
    endif()
    string(APPEND manifest "${lib}|${prefix}|${folders}|${allowed}|${order}\n")
    foreach(folder IN LISTS folders)
      if(folder MATCHES "/include$")
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp ${folder}/*.inc)
      else()
        file(GLOB files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp ${folder}/*.inc)
      endif()
      list(APPEND scanned ${files})
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layering.txt CONTENT "${manifest}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layering.ok
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/layering-check
            ${CMAKE_BINARY_DIR}/layering.txt ${CMAKE_BINARY_DIR}/layering.ok
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layering-check ${CMAKE_BINARY_DIR}/layering.txt ${scanned}
    COMMENT "Checking that every library includes only what it links"
    VERBATIM)
  add_custom_target(layering_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layering.ok)
  if(QOR_BUILD_TESTS)
    # The check's own rules, on small trees it makes.
    add_test(NAME layering_check_rules
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/layering-check-test
                     ${CMAKE_SOURCE_DIR}/cmake/layering-check)
  endif()
endfunction()

# qor_program(<name> SOURCES <file>... LIBS <lib>...)
# A program of the suite or a test double in tools/.
function(qor_program name)
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS})
  qor_build_measures(${name})
endfunction()

# qor_add_gtest(<name> <source count>)
# Registers a GoogleTest program with CTest as shards: each shard is one
# process running every n-th test (cmake/gtest-shard), so the servers a
# program starts (MariaDB, slapd, smbd, the emulators) come up once per shard
# instead of once per test, and the shards of the big programs run in
# parallel. Each shard writes its results to <build>/test-results/ for
# scripts/test-report. One case runs with `<program> --gtest_filter=...`.
function(qor_add_gtest name count)
  math(EXPR shards "(${count} + 11) / 12")
  if(shards GREATER 6)
    set(shards 6)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(test ${name}/${i})
    add_test(NAME ${test}
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/gtest-shard ${i} ${shards} $<TARGET_FILE:${name}>
                     --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${name}-${i}.xml)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" COST ${count} LABELS gtest)
  endforeach()
endfunction()

# qor_tests(<name> DIR <dir> LIBS <lib>...)
# One GoogleTest executable per library.
function(qor_tests name)
  if(NOT QOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(Q "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${Q_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  qor_build_measures(${name} TESTS)
  list(LENGTH sources count)
  qor_add_gtest(${name} ${count})
endfunction()

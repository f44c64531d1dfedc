# cl_library(NAME DIR [DEPS ...]): a static library of every .cpp file in DIR.
function(cl_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  cl_library_of(${name} "${srcs}" "${hdrs}" ${ARGN})
endfunction()

# cl_library_tree(NAME DIR [DEPS ...]): a static library of every .cpp file in
# DIR and in its subfolders one level down (a library split into areas).
function(cl_library_tree name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*/*.h)
  cl_library_of(${name} "${srcs}" "${hdrs}" ${ARGN})
endfunction()

# cl_unity(TARGET SOURCES): with CL_UNITY, TARGET's sources are compiled
# CL_UNITY_BATCH at a time, each group as one source that includes them
# (CMake's unity build) when TARGET is one of CL_UNITY_LIBRARIES: the headers are read, and their inline functions
# (the strings' members, the property templates) compiled, once per group
# instead of once per source. A source whose file-local names clash with a
# neighbour's is listed in CL_UNITY_ALONE (paths from the source root) and
# is compiled alone.
function(cl_unity target srcs)
  if(NOT CL_UNITY OR NOT target IN_LIST CL_UNITY_LIBRARIES)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CL_UNITY_BATCH})
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST CL_UNITY_ALONE)
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # Names that every unit defines file-locally in the same pattern (its
  # start-up steps, Startup and Shutdown, and their counters, listed in
  # CL_UNITY_RENAMED): in a group each source's are renamed after the
  # source's unique id while it is read. ModuleInit.h, whose members are
  # named Startup and Shutdown too, is read before the first rename (and its
  # own source is compiled alone); no other header uses these names.
  set(before "#include \"platform/classes/ModuleInit.h\"\n#ifndef CL_UNITY_NAME\n#define CL_UNITY_JOIN(a, b) a##b\n#define CL_UNITY_NAME(a, b) CL_UNITY_JOIN(a, b)\n#endif")
  set(after "")
  foreach(name ${CL_UNITY_RENAMED})
    string(APPEND before "\n#define ${name} CL_UNITY_NAME(${name}_, CL_UNITY_ID)")
    string(APPEND after "#undef ${name}\n")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_UNIQUE_ID CL_UNITY_ID
    UNITY_BUILD_CODE_BEFORE_INCLUDE "${before}" UNITY_BUILD_CODE_AFTER_INCLUDE "${after}")
endfunction()

function(cl_library_of name srcs hdrs)
  if(NOT srcs)
    # A folder that holds no source yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(ARGN)
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  cl_unity(${name} "${srcs}")
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  # A unit announces its start-up steps with CL_UNIT_STEPS(Unit, ...), which
  # also defines the symbol cl_unit_link_Unit. Nothing else may reference the
  # unit, and the linker takes only the archive members a program refers to:
  # every program that links the library asks for each unit's symbol, so the
  # start-up list always holds every unit of the libraries linked.
  foreach(src ${srcs})
    file(STRINGS ${src} announcements REGEX "^CL_UNIT_STEPS\\(")
    foreach(line ${announcements})
      string(REGEX REPLACE "^CL_UNIT_STEPS\\(([A-Za-z0-9_]+).*" "\\1" unit "${line}")
      target_link_options(${name} INTERFACE "LINKER:--undefined=cl_unit_link_${unit}")
      set_property(GLOBAL APPEND PROPERTY CL_ANNOUNCED_UNITS ${unit})
    endforeach()
  endforeach()
endfunction()

# cl_test_area(NAME DIR [LIBS ...]): one GoogleTest program of every .cpp file in
# DIR, run by CTest as one test.
function(cl_test_area name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  cl_test_program(${name} "${srcs}" ${ARGN})
endfunction()

# cl_test_tree(NAME DIR [LIBS ...]): as cl_test_area, with the .cpp files of
# DIR's subfolders one level down too (tests that mirror a library's areas).
function(cl_test_tree name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*/*.cpp)
  cl_test_program(${name} "${srcs}" ${ARGN})
endfunction()

function(cl_test_program name srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_property(GLOBAL APPEND PROPERTY CL_TEST_PROGRAMS ${name})
  # Whole: the support library's shared set-up registers itself.
  target_link_libraries(${name} PRIVATE ${ARGN} $<LINK_LIBRARY:WHOLE_ARCHIVE,cl_test_support> GTest::gtest_main
                                        GTest::gmock)
  # Tests that read files of the source tree (reference pictures) find it here.
  target_compile_definitions(${name} PRIVATE CL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test sources are compiled unoptimised: their code generation at -O1
  # was most of their compile time, and the time they run is spent in the
  # libraries, which keep the build's level. The sanitizers check them alike.
  target_compile_options(${name} PRIVATE -O0)
  # One precompiled GoogleTest header, built once, serves every test program
  # (a program-specific definition such as test_modules' is allowed beside it).
  if(NOT TARGET cl_test_pch)
    set(stub ${CMAKE_BINARY_DIR}/cl_test_pch.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The holder of the test programs' precompiled header.\n")
    endif()
    add_library(cl_test_pch OBJECT ${stub})
    target_link_libraries(cl_test_pch PRIVATE GTest::gtest)
    target_compile_definitions(cl_test_pch PRIVATE CL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_compile_options(cl_test_pch PRIVATE -O0)
    target_precompile_headers(cl_test_pch PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM cl_test_pch)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "CL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# cl_group_test_programs(): with CL_UNITY_TESTS, every test program's
# sources are compiled CL_UNITY_BATCH at a time, as the libraries' are: the
# headers (the platform's, GoogleTest's beyond the precompiled one) are read
# and their inline functions compiled once per group. Test sources define
# their fixtures and helpers file-locally under names that recur across
# sources, and a helper overload chosen silently in a group would change
# what a test checks, so the sources compiled alone are not kept by hand:
# scripts/unity-alone.py --tests lists them at every configure from the
# programs' sources as they are then (a new source falls in place), and the
# test unity_test_groups fails when a source edited since has a new clash.
# Called once every test program has all its sources.
function(cl_group_test_programs)
  if(NOT CL_UNITY_TESTS)
    return()
  endif()
  find_program(CL_PYTHON3 python3)
  if(NOT CL_PYTHON3)
    message(FATAL_ERROR "CL_UNITY_TESTS needs python3 (scripts/setup.sh installs it) to find the test "
                        "sources compiled alone; or configure with -DCL_UNITY_TESTS=OFF")
  endif()
  get_property(programs GLOBAL PROPERTY CL_TEST_PROGRAMS)
  set(lines "")
  foreach(program ${programs})
    get_target_property(srcs ${program} SOURCES)
    get_target_property(dir ${program} SOURCE_DIR)
    foreach(src ${srcs})
      if(src MATCHES "\\.cpp$")
        get_filename_component(src "${src}" ABSOLUTE BASE_DIR ${dir})
        string(APPEND lines "${program}\t${src}\n")
      endif()
    endforeach()
  endforeach()
  set(sources ${CMAKE_BINARY_DIR}/unity-test-sources.txt)
  set(alone_file ${CMAKE_BINARY_DIR}/unity-test-alone.txt)
  file(WRITE ${sources} "${lines}")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/scripts/unity-alone.py)
  execute_process(COMMAND ${CL_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/unity-alone.py --tests ${sources}
                  OUTPUT_VARIABLE alone ERROR_VARIABLE why RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scripts/unity-alone.py --tests failed (${rc}):\n${why}")
  endif()
  file(WRITE ${alone_file} "${alone}")
  string(REPLACE "\n" ";" alone "${alone}")
  foreach(program ${programs})
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CL_UNITY_BATCH})
    get_target_property(srcs ${program} SOURCES)
    get_target_property(dir ${program} SOURCE_DIR)
    foreach(src ${srcs})
      get_filename_component(abs "${src}" ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
      if(rel IN_LIST alone)
        set_source_files_properties(${abs} TARGET_DIRECTORY ${program} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  add_test(NAME unity_test_groups
           COMMAND ${CL_PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/unity-alone.py --tests ${sources} --expect ${alone_file})
endfunction()

# cl_embed_resources(TARGET INPUT...): embeds resource files in TARGET.
# An INPUT is a path (relative to the calling folder) or "TYPE:NAME=path";
# tools/resembed/resembed.cpp describes the kinds; "--export=NAME" defines a
# function NAME that a library unit calls to keep the resources linked. Forms in the text form format are
# converted to the binary form format at build time.
function(cl_embed_resources target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(args)
  set(deps)
  foreach(input ${ARGN})
    if(input MATCHES "^--export=")
      list(APPEND args "${input}")
      continue()
    endif()
    if(input MATCHES "^([^=:]+:[^=]+)=(.*)$")
      set(prefix "${CMAKE_MATCH_1}=")
      set(path "${CMAKE_MATCH_2}")
    else()
      set(prefix "")
      set(path "${input}")
    endif()
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND args "${prefix}${path}")
    list(APPEND deps "${path}")
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND resembed ${out} ${args}
    DEPENDS resembed ${deps}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# cl_user_skin_stream(VAR): the built-in skin (resources/skins/user) made
# into the binary skin stream by tools/skinc; VAR names the file made, to be
# embedded as the resource NBSKINS "DEFAULTUSERSKINDATA".
function(cl_user_skin_stream var)
  set(dir ${CMAKE_SOURCE_DIR}/resources/skins/user)
  set(skin ${CMAKE_CURRENT_BINARY_DIR}/userskin.bin)
  file(GLOB textures CONFIGURE_DEPENDS ${dir}/textures/*.png)
  add_custom_command(OUTPUT ${skin}
    COMMAND skinc ${dir}/UserSkin.txt ${skin}
    DEPENDS skinc ${dir}/UserSkin.txt ${textures}
    COMMENT "Building the built-in skin"
    VERBATIM)
  set(${var} ${skin} PARENT_SCOPE)
endfunction()

# lorm_unity(<target> <sources> [ALONE <file names>...])
# Unity build: the target compiles its sources in batches of LORM_UNITY_BATCH_SIZE, one
# translation unit per batch, so the framework headers and the test framework are parsed, and
# their inline functions and templates compiled and instrumented, once per batch instead of
# once per source. Every source of the folder joins a batch by itself. Sources are batched with
# the sources that open the same namespaces at file scope ("using namespace X;"), so that one
# source's directive never makes another's names ambiguous. Two sources of one folder must not
# define the same name at file scope (a static function, or one in an anonymous namespace):
# that is a compile error here, mended by a rename. A source that includes the X11 headers,
# or is named after ALONE, compiles on its own.
function(lorm_unity target sources)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  if(NOT LORM_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(keys "")
  set(batched "")
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME)
    if(name IN_LIST ARG_ALONE)
      continue()
    endif()
    file(STRINGS ${src} lines REGEX "^(using namespace [A-Za-z0-9_:]+;|#include <X11/)")
    if(lines MATCHES "#include <X11/")
      continue()
    endif()
    list(SORT lines)
    string(JOIN "_" key u ${lines})
    string(REPLACE "using namespace " "" key "${key}")
    string(MAKE_C_IDENTIFIER "${key}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${LORM_UNITY_BATCH_SIZE}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${batch}")
    list(APPEND batched ${src})
  endforeach()
  lorm_precompile(${target} "${batched}" "${sources}")
endfunction()

# lorm_precompile(<target> <batched sources> <all sources>)
# With clang, the headers that at least a quarter of a target's batched sources include (and
# two at least) are compiled once into a precompiled header that every batch loads: parsing
# the framework, component and test framework headers was half of each batch's compile time,
# and the sanitizer build takes a fifth less time with them. gcc's precompiled headers cost
# about as much to make and load as they save in a small target, so with gcc only targets of
# more than LORM_GCC_PCH_BATCHES batches have one (the largest compile 9 to 15 % faster with
# it, the optimised build 6 %). A target of a single batch gains nothing and has none;
# sources that compile on their own (X11, ALONE) skip it. Headers written with angle brackets come first, then the project's own, most used
# first; a project header is found beside the sources or from the project's root, as the
# sources find it. -DLORM_PCH=OFF leaves precompiled headers out.
function(lorm_precompile target batched sources)
  list(LENGTH batched n)
  if(NOT LORM_PCH OR n LESS_EQUAL LORM_UNITY_BATCH_SIZE)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    math(EXPR gcc_least "${LORM_UNITY_BATCH_SIZE} * ${LORM_GCC_PCH_BATCHES}")
    if(n LESS_EQUAL gcc_least)
      return()
    endif()
  endif()
  set(names "")
  foreach(src IN LISTS batched)
    file(STRINGS ${src} lines REGEX "^#include [<\"][^>\"]+[>\"]")
    list(REMOVE_DUPLICATES lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include ([<\"][^>\"]+[>\"]).*" "\\1" name "${line}")
      string(MAKE_C_IDENTIFIER "${name}" id)
      if(NOT DEFINED uses_${id})
        set(uses_${id} 0)
        list(APPEND names "${name}")
      endif()
      math(EXPR uses_${id} "${uses_${id}} + 1")
    endforeach()
  endforeach()
  math(EXPR least "(${n} + 3) / 4")
  if(least LESS 2)
    set(least 2)
  endif()
  set(system "")
  set(own "")
  foreach(name IN LISTS names)
    string(MAKE_C_IDENTIFIER "${name}" id)
    if(uses_${id} LESS least)
      continue()
    endif()
    if(name MATCHES "^<")
      list(APPEND system "${name}")
      continue()
    endif()
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" path "${name}")
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path})
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${path})
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/${path})
      set(path ${PROJECT_SOURCE_DIR}/${path})
    else()
      continue()
    endif()
    # Most used first: the count, padded, sorts in front of the path.
    math(EXPR rank "100000 - ${uses_${id}}")
    list(APPEND own "${rank}|${path}")
  endforeach()
  if(NOT system AND NOT own)
    return()
  endif()
  list(SORT system)
  list(SORT own)
  list(TRANSFORM own REPLACE "^[0-9]+\\|" "")
  target_precompile_headers(${target} PRIVATE ${system} ${own})
  foreach(src IN LISTS sources)
    if(NOT src IN_LIST batched)
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# lorm_library(<target> [DEPS <targets>...] [PUBLIC_LIBS <libs>...] [ALONE <file names>...]
#              [OPTIMISED <file names>...])
# One static library per folder; its sources are every .cpp of the folder. In the sanitizer
# build (unoptimised, for its compile time), the OPTIMISED sources compile on their own with
# -O2, still instrumented: the pixel loops every paint runs, which unoptimised took a fifth
# of the time of the tests that paint.
function(lorm_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS;ALONE;OPTIMISED" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(alone ${ARG_ALONE})
    if(LORM_SANITIZE AND NOT CMAKE_BUILD_TYPE MATCHES "Rel")
      foreach(name IN LISTS ARG_OPTIMISED)
        set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${name} PROPERTIES COMPILE_OPTIONS -O2)
        list(APPEND alone ${name})
      endforeach()
    endif()
    lorm_unity(${target} "${sources}" ALONE ${alone})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# lorm_test(<name> DEPS <targets>... [ALONE <file names>...])
# One GoogleTest binary per test folder; its sources are every .cpp of the folder.
function(lorm_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;ALONE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  lorm_unity(${name} "${sources}" ALONE ${ARG_ALONE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # In an optimised build the libraries are compiled as the program is; the tests' own
  # sources, long runs of assertion macros, are not optimised: a quarter cheaper to compile
  # than with -O1, and the code under test is the same.
  if(NOT LORM_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_compile_definitions(${name} PRIVATE LORM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                             LORM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # One CTest test per test suite, listed after each link (cmake/GTestSuites.cmake).
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D PREFIX=${LORM_TEST_PREFIX} -D OUT=${suites}
            -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D "LABELS=${ARG_LABELS}"
            -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE ${include_file}
       "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n"
       "  add_test(${LORM_TEST_PREFIX}${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# lorm_fuzz(<name> <source> DEPS <targets>...)
# One libFuzzer binary (clang, -DLORM_FUZZ=ON); the libraries it tests are instrumented
# for coverage by the caller with -fsanitize=fuzzer-no-link.
function(lorm_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# lorm_fuzz_seeds(<libraries>...)
# The libFuzzer targets' bodies as one plain program, fuzz_seeds, in the sanitizer build:
# every tests/*/fuzz/*.cpp is compiled into it (a new target joins by itself), each entry
# point (LLVMFuzzerTestOneInput, LLVMFuzzerInitialize) renamed after its source, and one
# CTest test per target (fuzz.<source name>) runs it over fixed inputs and the files of
# tests/<folder>/fuzz/seeds/<source name>/ when that folder exists.
function(lorm_fuzz_seeds)
  # tests/<area>/fuzz and, for the platform layer, tests/platform/<area>/fuzz.
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*/fuzz/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/*/*/fuzz/*.cpp)
  if(NOT fuzz_sources)
    return()
  endif()
  set(table "")
  set(entries "")
  set(names "")
  foreach(src IN LISTS fuzz_sources)
    file(STRINGS ${src} entry REGEX "LLVMFuzzerTestOneInput")
    if(NOT entry)
      continue()
    endif()
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(dir ${src} DIRECTORY)
    set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS
      "LLVMFuzzerTestOneInput=LormFuzzOne_${name};LLVMFuzzerInitialize=LormFuzzInit_${name}")
    string(APPEND table "extern \"C\" int LormFuzzOne_${name}(const std::uint8_t*, std::size_t);\n"
                        "extern \"C\" int LormFuzzInit_${name}(int*, char***) __attribute__((weak));\n")
    string(APPEND entries "  {\"${name}\", LormFuzzOne_${name}, LormFuzzInit_${name}},\n")
    list(APPEND names ${name})
    set(seeds_${name} ${dir}/seeds/${name})
  endforeach()
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/fuzz_seeds_table)
  file(WRITE ${gen}/FuzzSeedsTable.inc.tmp "${table}\nconst TFuzzTarget kFuzzTargets[] = {\n${entries}};\n")
  file(COPY_FILE ${gen}/FuzzSeedsTable.inc.tmp ${gen}/FuzzSeedsTable.inc ONLY_IF_DIFFERENT)
  add_executable(fuzz_seeds ${PROJECT_SOURCE_DIR}/tests/support/FuzzSeeds.cpp ${fuzz_sources})
  target_include_directories(fuzz_seeds PRIVATE ${gen})
  target_link_libraries(fuzz_seeds PRIVATE ${ARGN})
  foreach(name IN LISTS names)
    add_test(NAME ${LORM_TEST_PREFIX}fuzz.${name} COMMAND fuzz_seeds ${name} ${seeds_${name}})
    set_tests_properties(${LORM_TEST_PREFIX}fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  endforeach()
endfunction()

# Shared build settings and the one way every top-level folder declares its library and tests.

# Floating point is part of the behaviour: the same bits on every machine and build type.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -ffp-contract=off)
if(TESS_WERROR)
    add_compile_options(-Werror)
endif()
# GCC 12's optimiser reports copies out of bounds where a literal is joined to a string (known false
# positives), so the release build of the README's command does not print them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<CONFIG:Release>:-Wno-stringop-overflow> $<$<CONFIG:Release>:-Wno-array-bounds>
                        $<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(TESS_FUZZ)
    # Every library is instrumented for the fuzzer; the fuzz targets link its runtime. No UBSan here: clang 14
    # fails to compile some files with it next to the fuzzer's instrumentation, and the tests run under it anyway.
    add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
elseif(TESS_SANITIZE)
    if(TESS_TSAN)
        message(FATAL_ERROR "TESS_TSAN and TESS_SANITIZE exclude each other: build them in two folders")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(TESS_TSAN)
    # ThreadSanitizer sees only instrumented code, and oneTBB's pool is not: its own synchronisation would show
    # as races. The job system's pool is then plain std::threads (engine::PoolJobScheduler).
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    add_compile_definitions(TESS_PLAIN_THREAD_JOBS)
endif()

option(TESS_PCH "Precompile the heavy standard and third-party headers" ON)

# The standard and third-party headers most files include, parsed once per build instead of once per file. Only
# headers from outside the project: a change to one of ours must not rebuild everything. Not nlohmann/json.hpp:
# with GCC every file that loads the header pays for what the header instantiates (about as much as parsing
# it), and few files read JSON.
set(TESS_PCH_HEADERS
    <algorithm> <any> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <deque> <exception>
    <filesystem> <functional> <iomanip> <limits> <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept>
    <string> <string_view> <tuple> <type_traits> <typeinfo> <unordered_map> <unordered_set> <utility> <variant>
    <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
# Test executables add the test framework.
set(TESS_PCH_TEST_HEADERS ${TESS_PCH_HEADERS} <gmock/gmock.h> <gtest/gtest.h>)

# tess_precompiled_headers(<target> [TEST])
# Makes <target> reuse the shared precompiled header (TEST: the one with the test framework). Each is built once,
# by a target of its own that links what every target here links (the same definitions: a header compiled with
# others is rejected, and -Winvalid-pch says so). A source compiled with other flags sets SKIP_PRECOMPILE_HEADERS.
function(tess_precompiled_headers target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    if(NOT TESS_PCH)
        return()
    endif()
    if(ARG_TEST)
        set(donor tess_pch_tests)
        set(headers ${TESS_PCH_TEST_HEADERS})
        set(libraries GTest::gmock GTest::gtest)
    else()
        set(donor tess_pch)
        set(headers ${TESS_PCH_HEADERS})
        set(libraries "")
    endif()
    if(NOT TARGET ${donor})
        set(source ${PROJECT_BINARY_DIR}/${donor}.cpp)
        if(NOT EXISTS ${source})
            file(WRITE ${source} "// Compiles the precompiled header and nothing else.\n")
        endif()
        add_library(${donor} OBJECT ${source})
        # What platform passes on to everything; its definitions are in every compile command.
        target_link_libraries(${donor} PRIVATE fmt::fmt glm::glm TBB::tbb ${libraries})
        target_precompile_headers(${donor} PRIVATE ${headers})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# tess_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...])
# Builds every .cpp below the calling folder into the static library <name>, except *_test.cpp and
# files under testing/, which go into the test executable <name>_tests together with the shared fakes,
# and files under fuzz/, which the fuzzing build compiles on its own.
function(tess_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(lib_sources "")
    set(test_sources "")
    foreach(src IN LISTS all_sources)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
        if(rel MATCHES "(^|/)fuzz/")
            # Fuzz targets build separately, with clang's fuzzer runtime.
            continue()
        endif()
        if(rel MATCHES "_test\\.cpp$" OR rel MATCHES "(^|/)testing/")
            list(APPEND test_sources ${src})
        else()
            list(APPEND lib_sources ${src})
        endif()
    endforeach()

    if(lib_sources)
        add_library(${name} STATIC ${lib_sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        tess_precompiled_headers(${name})
    else()
        # A folder that so far holds only contracts (headers).
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()

    if(TESS_FUZZ)
        file(GLOB_RECURSE fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
        foreach(src IN LISTS fuzz_sources)
            get_filename_component(fuzz_name ${src} NAME_WE)
            add_executable(${fuzz_name} ${src})
            target_link_libraries(${fuzz_name} PRIVATE ${name})
            tess_precompiled_headers(${fuzz_name})
            target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
        endforeach()
        return()
    endif()

    if(test_sources)
        add_executable(${name}_tests ${test_sources})
        target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
        tess_precompiled_headers(${name}_tests TEST)
        # Tests read the shipped data from the source tree, wherever the build folder is.
        target_compile_definitions(${name}_tests PRIVATE TESS_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
        gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endif()
endfunction()

# Shared build settings and the one way every top-level folder declares its library and tests.

# Floating point is part of the behaviour: the same bits on every machine and build type.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
if(TESS_WERROR)
    add_compile_options(-Werror)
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
            target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
        endforeach()
        return()
    endif()

    if(test_sources)
        add_executable(${name}_tests ${test_sources})
        target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
        # Tests read the shipped data from the source tree, wherever the build folder is.
        target_compile_definitions(${name}_tests PRIVATE TESS_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
        gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endif()
endfunction()

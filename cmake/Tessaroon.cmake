# Shared build settings and the one way every top-level folder declares its library and tests.

# Floating point is part of the behaviour: the same bits on every machine and build type.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
if(TESS_WERROR)
    add_compile_options(-Werror)
endif()
if(TESS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# tess_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...])
# Builds every .cpp below the calling folder into the static library <name>, except *_test.cpp and
# files under testing/, which go into the test executable <name>_tests together with the shared fakes.
function(tess_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
    file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(lib_sources "")
    set(test_sources "")
    foreach(src IN LISTS all_sources)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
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

    if(test_sources)
        add_executable(${name}_tests ${test_sources})
        target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main)
        gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endif()
endfunction()

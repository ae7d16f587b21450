# Shared helpers for the project's targets.

add_custom_target(sanitize_tests)
add_custom_target(benchmarks)

# Adds every direct child folder of DIR that has a CMakeLists.txt, in name order.
function(pool_add_subdirectories dir)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${dir}/${child})
        endif()
    endforeach()
endfunction()

# pool_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [SANITIZE])
# A GoogleTest executable registered with CTest. SANITIZE marks it for the sanitizer run.
function(pool_test name)
    cmake_parse_arguments(T "SANITIZE" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(POOL_SANITIZE_ONLY AND NOT T_SANITIZE)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE POOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set(labels ${T_LABELS})
    if(T_SANITIZE)
        list(APPEND labels sanitize)
        add_dependencies(sanitize_tests ${name})
    endif()
    list(JOIN labels "\\;" labels_arg)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES LABELS "${labels_arg}" ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# pool_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program, built with the `benchmarks` target.
function(pool_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT POOL_BUILD_BENCH OR POOL_SANITIZE_ONLY)
        return()
    endif()
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE POOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_dependencies(benchmarks ${name})
endfunction()

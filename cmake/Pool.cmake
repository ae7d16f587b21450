# Shared helpers for the project's targets.

add_custom_target(sanitize_tests)
add_custom_target(tsan_tests)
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

# pool_engine_folder(NAME [USES folder ...] [LIBS target ...] [PRIVATE_LIBS target ...])
# The engine folder engine/NAME as the static library engine_NAME: every source of the folder, the engine folders
# below it that it uses (by folder name) and outside libraries. The order of folders is written in
# engine/CMakeLists.txt and checked by scripts/check-layering.
function(pool_engine_folder name)
    cmake_parse_arguments(E "" "" "USES;LIBS;PRIVATE_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(SORT sources)
    add_library(engine_${name} STATIC ${sources})
    target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(engine_${name} PUBLIC pool_base)
    foreach(use ${E_USES})
        if(NOT TARGET engine_${use})
            message(FATAL_ERROR "engine_${name}: engine_${use} must be defined before it (see engine/CMakeLists.txt)")
        endif()
        target_link_libraries(engine_${name} PUBLIC engine_${use})
    endforeach()
    target_link_libraries(engine_${name} PUBLIC ${E_LIBS} PRIVATE ${E_PRIVATE_LIBS})
endfunction()

# pool_test(NAME SOURCES ... [LIBS ...] [LABELS label] [SANITIZE] [TSAN])
# A GoogleTest executable registered with CTest. SANITIZE marks it for the sanitizer run, TSAN for the
# thread-sanitizer run (tests of code that runs threads).
function(pool_test name)
    cmake_parse_arguments(T "SANITIZE;TSAN" "" "SOURCES;LIBS;LABELS" ${ARGN})
    if(POOL_SANITIZE_ONLY AND NOT T_SANITIZE)
        return()
    endif()
    if(POOL_TSAN_ONLY AND NOT T_TSAN)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE POOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    # One label and one environment variable per test: the discovered tests' properties cannot carry a list. The sanitizer run needs no
    # label, since POOL_SANITIZE_ONLY defines only the SANITIZE targets.
    set(label "${T_LABELS}")
    if(T_TSAN)
        add_dependencies(tsan_tests ${name})
    endif()
    if(T_SANITIZE)
        add_dependencies(sanitize_tests ${name})
        if(NOT label)
            set(label sanitize)
        endif()
    endif()
    list(LENGTH label count)
    if(count GREATER 1)
        message(FATAL_ERROR "pool_test(${name}): give at most one label")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES LABELS "${label}" ENVIRONMENT "SDL_VIDEODRIVER=dummy")
endfunction()

# pool_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program, built with the `benchmarks` target.
function(pool_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT POOL_BUILD_BENCH OR POOL_SANITIZE_ONLY OR POOL_TSAN_ONLY)
        return()
    endif()
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE POOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_dependencies(benchmarks ${name})
endfunction()

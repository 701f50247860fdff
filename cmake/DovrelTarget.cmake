# lld links the programs where it is installed: it relinks the test programs in a third of the
# time. Emscripten links with its own wasm-ld.
if(NOT EMSCRIPTEN)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld DOVREL_HAS_LLD)
endif()

# Per-target settings: language level, warnings, linker and sanitizers. Nothing global.
function(dovrel_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wfloat-conversion)
    if(DOVREL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(DOVREL_HAS_LLD)
        target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
    if(EMSCRIPTEN)
        # The layout loader throws; libc++ 13 has coroutines only as <experimental/coroutine>.
        # (clang 14 warns that it will drop the experimental form, which libc++ 13 needs).
        target_compile_options(${target} PUBLIC -fwasm-exceptions -fcoroutines-ts
                                                -Wno-deprecated-experimental-coroutine)
        target_link_options(${target} PUBLIC -fwasm-exceptions)
    endif()
    if(DOVREL_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
    if(DOVREL_FUZZ)
        # clang 14 cannot emit coroutines with the function-type check of UBSan under the
        # fuzzer's coverage ("Cannot represent a difference across sections"): that one check
        # is left out of the fuzz build.
        target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link -fno-sanitize=function)
    endif()
endfunction()

# dovrel_library(name SOURCES ... DEPS ...): one static library per folder.
function(dovrel_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    dovrel_settings(${name})
endfunction()

# dovrel_test(name SOURCES ... DEPS ... LABELS ... [SHARDS n]): one test executable, registered
# with CTest; with SHARDS, as n entries (name_1 ... name_n) that each run one gtest shard, so that
# a long program runs on several processors.
function(dovrel_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} dovrel_test_support GTest::gtest_main)
    dovrel_settings(${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(environment "DOVREL_RESOURCES=${PROJECT_SOURCE_DIR}/resources;ASAN_OPTIONS=detect_leaks=1;no_proxy=127.0.0.1,localhost")
    if(NOT ARG_SHARDS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT "${environment}")
        return()
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        math(EXPR number "${shard} + 1")
        add_test(NAME ${name}_${number} COMMAND ${name})
        set_tests_properties(${name}_${number} PROPERTIES LABELS "${ARG_LABELS}"
            TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()

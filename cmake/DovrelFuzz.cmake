# libFuzzer targets: clang's -fsanitize=fuzzer (Debian: clang and libclang-rt-dev).
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] DOVREL_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT DOVREL_HAVE_LIBFUZZER)
    message(FATAL_ERROR "DOVREL_FUZZ needs a compiler with libFuzzer: configure with "
                        "CXX=clang++ (Debian packages clang and libclang-rt-dev)")
endif()
if(NOT DOVREL_TESTS)
    message(FATAL_ERROR "DOVREL_FUZZ needs DOVREL_TESTS: the fuzz targets live beside the tests")
endif()

# Every fuzz executable, so that a fuzz build folder can build only them.
add_custom_target(dovrel_fuzz)

# dovrel_fuzz_target(name SOURCES ... DEPS ... RUNS n SEEDS path... [DICT file]): the executable
# fuzz_<name>, and a CTest entry (label "fuzz") that fuzzes it with a fixed seed for n inputs (a
# few seconds; at most 30), starting from the seeds: the packaged resources themselves (folders,
# or files copied into a seed folder of the build), so the seeds never fall behind them. New
# inputs and crash files go to a folder of the build, emptied before each run; nothing in the
# source tree is written.
function(dovrel_fuzz_target name)
    cmake_parse_arguments(ARG "" "DICT;RUNS" "SOURCES;DEPS;SEEDS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    dovrel_settings(${target})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(dovrel_fuzz ${target})

    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(options -seed=1 -runs=${ARG_RUNS} -max_total_time=30 -timeout=20 -print_final_stats=1
                -artifact_prefix=${work}/)
    if(ARG_DICT)
        list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
    endif()
    set(seeds "")
    foreach(seed ${ARG_SEEDS})
        if(IS_DIRECTORY ${seed})
            list(APPEND seeds ${seed})
        else()
            get_filename_component(file ${seed} NAME)
            configure_file(${seed} ${work}-seeds/${file} COPYONLY)
            list(APPEND seeds ${work}-seeds)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES seeds)
    add_test(NAME ${target}
        COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/corpus\" && shift && exec \"$@\"" sh ${work}
                $<TARGET_FILE:${target}> ${options} ${work}/corpus ${seeds})
    set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT 120
        ENVIRONMENT "DOVREL_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
endfunction()
